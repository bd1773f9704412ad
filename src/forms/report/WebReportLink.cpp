/*
 * Builds the web report viewer's address for a job. CultureCode maps the interface code page to a
 * culture name. WebReportAddress joins the site, the viewer page and a query whose values all pass
 * through PercentEncoded, then adds the fixed page-break flag and a time stamp taken from now.
 */
#include "forms/report/WebReportLink.h"

#include <initializer_list>
#include <utility>

#include "platform/core/AsciiText.h"
#include "platform/core/DateFormat.h"

namespace qv {

std::string CultureCode(const std::string& interfaceCodePage) {
  if (interfaceCodePage == "437") return "en";
  if (interfaceCodePage == "936") return "zh-CHS";
  return "zh-CHT";
}

std::string WebReportAddress(const std::string& site, const WebReportJob& job, const std::string& interfaceCodePage,
                             TDateTime now) {
  // The parts are joined without separators: ProgramID "PQLR52", JobNumber "17", FirstPartKey "A1"
  // and an empty ExtName give "PQLR5217A1".
  const std::string mainTable = job.ProgramID + job.JobNumber + job.FirstPartKey + job.ExtName;
  const std::pair<const char*, std::string> keys[] = {
      {"UserID", job.UserID},         {"CompanyID", job.CompanyID},
      {"DbName", job.DbName},         {"Culture", CultureCode(interfaceCodePage)},
      {"ReportID", job.ProgramID},    {"ExtName", job.ExtName},
      {"MainTable", mainTable},
  };
  std::string address = site + "/Server/ReportView.aspx?";
  // Every pair ends in "&", so the IsPageBreak pair appended next follows the last value directly.
  for (const auto& [key, value] : keys) address += std::string(key) + "=" + PercentEncoded(value) + "&";
  address += "IsPageBreak='N'&SendKey=" + FormatDateTime("yyyymmddhhnnss", now);
  return address;
}

}  // namespace qv
