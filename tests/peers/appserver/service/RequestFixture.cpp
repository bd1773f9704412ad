/*
 * Builds the job requests the request-check tests feed to the check. Environment lays out fourteen
 * entries from index 1, Build adds captions and values from Options, also from index 1, and
 * returns them as request items 0 to 2. PeriodicRequest reuses those three items and appends the
 * periodic settings and the date-shift list as items 3 and 4. WithCaptions rewrites only the
 * caption texts, leaving control names and values as built.
 */
#include "RequestFixture.h"

#include <vector>

namespace appserver::service::test {

using qv::Variant;

// Every fixture text is a Unicode variant; a narrow Variant of the same bytes would be another
// kind.
Variant U(const std::string& utf8) { return Variant::Unicode(utf8); }

qv::TDateTime At(int year, int month, int day, int hour, int minute) {
  // Adds the time of day to the date to form one date-time.
  return qv::EncodeDate(year, month, day) + qv::EncodeTime(hour, minute, 0, 0);
}

namespace {

struct Option {
  const char* Caption;
  const char* Control;
  Variant Value;
};

// A range value: a one-character marker, then from and to, with bounds 0 to 2 as a range shift
// needs.
Variant Range(const char* from, const char* to) { return Variant::ArrayOf({U("\x04"), U(from), U(to)}); }

// The cost report's conditions, then sign-off, footer, date type and print date.
std::vector<Option> Options() {
  // An option's number is its position plus 1, so sp04 must stay fourth for the shift entry's
  // field 14, and the four system entries must end the list in this order.
  return {
      {"成本分类方式", "cbo01", Variant::ArrayOf({U("1"), U("产品类别"), U("2")})},
      {"选择类别", "sp02", Variant::ArrayOf({U("\x05"), U("C001\x01成品\x04"), U("C002\x01半成品\x04")})},
      {"选择品号", "sp03", Range("A001", "Z999")},
      {"选择年月", "sp04", Range("202401", "202412")},
      {"仅打印当期有入库者", "chk05", U("Y")},
      {"签核", "grpSignIn",
       Variant::ArrayOf({U("每页打印签核"), Variant(false), U("S01"), U("制表"), U("审核"), U("核准")})},
      {"页脚", "grpNote", Variant::ArrayOf({U("每页打印页脚"), Variant(true), U("F01"), U("第一行"), U(""), U("")})},
      {"日期类型", "cboDateType", Variant::ArrayOf({Variant(1), U("公历 YYYYMMDD")})},
      {"制表日期", "edPrintDate", U("20250314")},
  };
}

// Entry 2 is 14, the number of entries, and entry 3 is 9, the number of options; entry 8 is the
// program ID followed by S.Class1.
Variant Environment(const char* kind, int mode, qv::TDateTime generation) {
  const std::vector<Variant> entries = {U("PQLR52"),
                                        Variant(14),
                                        Variant(9),
                                        U("C01"),
                                        U("U01"),
                                        U("DEMO"),
                                        Variant::FromDate(At(2025, 3, 14, 9, 26)),
                                        U("PQLR52S.Class1"),
                                        U(kind),
                                        Variant(mode),
                                        Variant::FromDate(generation),
                                        U(""),
                                        Variant(1),
                                        U("")};
  Variant env = Variant::Array(1, static_cast<int>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) env[static_cast<int>(i) + 1] = entries[i];
  return env;
}

Variant Build(Variant env) {
  const std::vector<Option> options = Options();
  // Each caption is a [text, control] pair with bounds 0 to 1.
  Variant captions = Variant::Array(1, static_cast<int>(options.size()));
  Variant values = Variant::Array(1, static_cast<int>(options.size()));
  for (std::size_t i = 0; i < options.size(); ++i) {
    captions[static_cast<int>(i) + 1] = Variant::ArrayOf({U(options[i].Caption), U(options[i].Control)});
    values[static_cast<int>(i) + 1] = options[i].Value;
  }
  return Variant::ArrayOf({env, captions, values});
}

Variant WithCaptions(Variant request, const std::vector<const char*>& texts) {
  // Only element 0 changes, so the control names the check compares stay as built.
  for (std::size_t i = 0; i < texts.size(); ++i) request[1][static_cast<int>(i) + 1][0] = U(texts[i]);
  return request;
}

}  // namespace

// Generation mode 0 puts the job in the queue; its generation time equals the time stamp.
Variant QueueRequest() { return Build(Environment("R", 0, At(2025, 3, 14, 9, 26))); }

Variant TimedRequest() { return Build(Environment("R", 2, At(2025, 3, kTimedDay, 8, 30))); }

Variant PeriodicRequest() {
  // The lower-case kind and mode 2 mark a periodic job; entry 11 is the first run, day 10 at 08:05
  // after the start date 20250314.
  const Variant base = Build(Environment("r", 2, At(2025, 4, 10, 8, 5)));
  const Variant settings = Variant::ArrayOf(
      {U("Y"), U("08:05"), Variant::ArrayOf({Variant(2), Variant::ArrayOf({Variant(0), U("1"), U("10")})}),
       Variant::ArrayOf({U("20250314"), Variant(0)})});
  // The year-month range sp04 (option 4) follows the run: the month before it.
  const Variant shifts = Variant::ArrayOf({Variant(1), U("0\x03sp04\x03Y\x03-1\x03"
                                                         "1\x03"
                                                         "0\x03"
                                                         "0\x03Y\x03-1\x03"
                                                         "1\x03"
                                                         "0\x03"
                                                         "0\x03M\x03"
                                                         "4")});
  // Items 0 to 2 are the base request's, so periodic and single jobs share the environment shape
  // and the options.
  return Variant::ArrayOf({base[0], base[1], base[2], settings, shifts});
}

Variant WithTraditionalCaptions(Variant request) {
  return WithCaptions(std::move(request), {"成本分類方式", "選擇類別", "選擇品號", "選擇年月", "僅列印當期有入庫者",
                                           "簽核", "頁腳", "日期類型", "製表日期"});
}

Variant WithEnglishCaptions(Variant request) {
  return WithCaptions(std::move(request),
                      {"Cost classification", "Categories", "Items", "Year-months", "Only items received in the period",
                       "Sign-off", "Footer", "Date type", "Print date"});
}

}  // namespace appserver::service::test
