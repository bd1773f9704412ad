// The web report viewer's address for a job.
#include <gtest/gtest.h>

#include "forms/report/WebReportLink.h"

namespace qv {
namespace {

// SendKey is this moment written as year, month, day, hour, minute and second digits, so 9:05:07
// on 2025-03-14 gives 20250314090507.
const TDateTime kNow = EncodeDate(2025, 3, 14) + EncodeTime(9, 5, 7, 0);

// The last two values and the empty extension join the report ID in MainTable: PQLR52 +
// 25031400001 + 25031400 gives PQLR522503140000125031400.
WebReportJob Job() { return {"U01", "C01", "DEMO", "PQLR52", "", "25031400001", "25031400"}; }

TEST(WebReportLinkTest, TheAddressNamesTheJobInItsOrder) {
  EXPECT_EQ(WebReportAddress("http://reports.example", Job(), "936", kNow),
            "http://reports.example/Server/ReportView.aspx?UserID=U01&CompanyID=C01&DbName=DEMO&Culture=zh-CHS"
            "&ReportID=PQLR52&ExtName=&MainTable=PQLR522503140000125031400&IsPageBreak='N'&SendKey=20250314090507");
}

TEST(WebReportLinkTest, TheCultureFollowsTheInterface) {
  const struct {
    const char* codePage;
    const char* culture;
  } cases[] = {{"936", "zh-CHS"}, {"950", "zh-CHT"}, {"437", "en"}, {"", "zh-CHT"}, {"65001", "zh-CHT"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CultureCode(c.codePage), c.culture) << c.codePage;
    // The trailing "&" ensures the culture is the whole value, not a prefix of a longer one.
    EXPECT_NE(WebReportAddress("s", Job(), c.codePage, kNow).find(std::string("&Culture=") + c.culture + "&"),
              std::string::npos)
        << c.codePage;
  }
}

// Values that would end a value or begin another key stay inside their own.
TEST(WebReportLinkTest, EachValueIsEncodedSoItCannotChangeTheQuery) {
  WebReportJob job = Job();
  job.UserID = "a&IsPageBreak='Y'";
  job.DbName = "总 公司";
  job.ExtName = "#1";
  const std::string address = WebReportAddress("http://r", job, "437", kNow);
  EXPECT_NE(address.find("UserID=a%26IsPageBreak%3D%27Y%27&"), std::string::npos) << address;
  // Text is percent-encoded as UTF-8 bytes, and a space becomes %20, not "+".
  EXPECT_NE(address.find("DbName=%E6%80%BB%20%E5%85%AC%E5%8F%B8&"), std::string::npos) << address;
  // ExtName is appended to MainTable too, encoded there as well.
  EXPECT_NE(address.find("ExtName=%231&MainTable=PQLR522503140000125031400%231&"), std::string::npos) << address;
  EXPECT_EQ(address.find("IsPageBreak='Y'"), std::string::npos);
  EXPECT_NE(address.find("&IsPageBreak='N'&SendKey=20250314090507"), std::string::npos);
}

}  // namespace
}  // namespace qv
