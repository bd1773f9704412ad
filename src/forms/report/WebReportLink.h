#pragma once
// The address of the web report viewer for a job: the site the server's
// configuration names, the viewer page, and the job's identity in the query.

#include <string>

#include "platform/core/DateTime.h"

namespace qv {

// The culture the viewer shows the report in, by the interface's code page:
// "437" English ("en"), "936" simplified Chinese ("zh-CHS"), any other
// traditional Chinese ("zh-CHT").
std::string CultureCode(const std::string& interfaceCodePage);

// What the address names of a job.
struct WebReportJob {
  std::string UserID, CompanyID, DbName;
  std::string ProgramID;     // the report, "PQLR52"
  std::string ExtName;       // the extension name, empty for a plain report
  std::string JobNumber;     // as the job service answered it
  std::string FirstPartKey;  // the key of the job's first data part
};

// site + "/Server/ReportView.aspx?" and the query UserID, CompanyID, DbName,
// Culture, ReportID, ExtName, MainTable (report, job number, first part key
// and extension name run together), IsPageBreak='N' and SendKey (the time
// stamp "YYYYMMDDHHMMSS" of now), in this order. Each value is
// percent-encoded, so that "&", blanks or Chinese text in a value cannot
// change the query; the fixed IsPageBreak='N' stays as it is.
std::string WebReportAddress(const std::string& site, const WebReportJob& job, const std::string& interfaceCodePage,
                             TDateTime now);

}  // namespace qv
