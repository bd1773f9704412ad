// Texts of the request check in simplified Chinese, traditional Chinese and
// English, and the readers that refuse with them.

#include <cstdio>

#include "platform/system/CodePages.h"
#include "service/RequestParts.h"

namespace appserver::service::detail {

using qv::Variant;
using qv::VarType;

// Any value not named falls to the simplified Chinese text, like the default of LanguageNamed.
const std::string& Loc::In(Language language) const {
  switch (language) {
    case Language::TraditionalChinese:
      return Cht;
    case Language::English:
      return Eng;
    default:
      return Chs;
  }
}

// Used for numbers and other texts that read alike in all three languages.
Loc Same(const std::string& text) { return {text, text, text}; }

namespace {

// Replaces each "{}" of pattern with the next argument.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  // Each "{}" takes the next argument. Once the arguments run out, any remaining "{}" stays as
  // written: Fill("{} to {}", {"1"}) gives "1 to {}".
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.compare(i, 2, "{}") == 0 && next != args.end()) {
      out += *next++;
      // Skips the closing brace of the placeholder just filled.
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Fills each language's pattern with the same language's text of the argument, so nested Loc
// values stay in one language.
Loc FillAll(const Loc& pattern, const Loc& a) {
  return {Fill(pattern.Chs, {a.Chs}), Fill(pattern.Cht, {a.Cht}), Fill(pattern.Eng, {a.Eng})};
}

Loc FillAll(const Loc& pattern, const Loc& a, const Loc& b) {
  return {Fill(pattern.Chs, {a.Chs, b.Chs}), Fill(pattern.Cht, {a.Cht, b.Cht}), Fill(pattern.Eng, {a.Eng, b.Eng})};
}

Loc Num(std::int64_t number) { return Same(std::to_string(number)); }

// At most 40 characters of the text, control characters written #n as the
// system writes its field separators.
std::string Preview(const std::string& utf8) {
  // Counts characters by their lead bytes (any byte not of the form 10xxxxxx), so a multibyte
  // character counts once.
  std::string out;
  int characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const bool starts = (byte & 0xC0) != 0x80;
    // At the 41st character, the first 40 are returned followed by an ellipsis.
    if (starts && ++characters > 40) return out + "…";
    // A control byte becomes "#" and its decimal value, so the separator 0x03 shows as "#3", the
    // notation the date-shift expectations use.
    if (byte < 0x20)
      out += "#" + std::to_string(byte);
    else
      out += utf8[i];
  }
  return out;
}

Loc DescribeText(const std::string& text) {
  if (text.empty()) return {"空文字", "空文字", "the empty text"};
  // Invalid UTF-8 is never copied into the message; only its byte count is shown.
  if (!qv::IsValidUtf8(text)) {
    const Loc size = Num(static_cast<std::int64_t>(text.size()));
    return FillAll({"无法读取的文字（{} 字节，不是 UTF-8）", "無法讀取的文字（{} 位元組，不是 UTF-8）",
                    "unreadable text ({} bytes, not UTF-8)"},
                   size);
  }
  const std::string shown = Preview(text);
  return {"文字“" + shown + "”", "文字「" + shown + "」", "the text \"" + shown + "\""};
}

Loc DescribeDate(qv::TDateTime value) {
  char buffer[64];
  // An invalid date-time is shown as its raw number and is not decoded into parts.
  if (!qv::IsValidDateTime(value)) {
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return FillAll({"无效的日期时间（{}）", "無效的日期時間（{}）", "an invalid date-time ({})"}, Same(buffer));
  }
  const qv::DateParts d = qv::DecodeDate(value);
  const qv::TimeParts t = qv::DecodeTime(value);
  // Written as year-month-day hours:minutes:seconds with zero padding.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.Year, d.Month, d.Day, t.Hour, t.Minute,
                t.Second);
  return FillAll({"日期时间 {}", "日期時間 {}", "the date-time {}"}, Same(buffer));
}

Loc DescribeArray(const Variant& value) {
  // A two-dimensional array is named without its bounds.
  if (value.DimCount() == 2) return {"二维数组", "二維陣列", "a two-dimensional array"};
  // A high bound below the low bound means the array has no elements.
  if (value.HighBound() < value.LowBound()) return {"没有元素的数组", "沒有元素的陣列", "an array without elements"};
  return FillAll({"下标 {} 到 {} 的数组", "下標 {} 到 {} 的陣列", "an array with bounds {} to {}"},
                 Num(value.LowBound()), Num(value.HighBound()));
}

}  // namespace

// Each refusal given a Variant passes through here. The text of what came names the kind and, for
// texts, numbers, booleans and dates, a short form of the value.
Loc Describe(const Variant& value) {
  switch (value.Type()) {
    case VarType::Empty:
      return {"空值（未赋值）", "空值（未賦值）", "an empty value"};
    case VarType::Null:
      return {"Null 值", "Null 值", "a null value"};
    case VarType::Integer:
      return FillAll({"整数 {}", "整數 {}", "the integer {}"}, Num(value.ToInt64()));
    case VarType::Real: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%g", value.ToDouble());
      return FillAll({"实数 {}", "實數 {}", "the real number {}"}, Same(buffer));
    }
    case VarType::Date:
      return DescribeDate(value.ToDate());
    case VarType::Boolean:
      return FillAll({"布尔值 {}", "布林值 {}", "the boolean {}"}, Same(value.ToBool() ? "True" : "False"));
    case VarType::String:
    // Both string kinds are described from TextRef as UTF-8 text.
    case VarType::UString:
      return DescribeText(value.TextRef());
    case VarType::Dispatch:
      return {"自动化对象", "自動化物件", "an automation object"};
    case VarType::Array:
      return DescribeArray(value);
  }
  // Reached for any type the switch does not list.
  return {"未知的值", "未知的值", "an unknown value"};
}

// The throw leaves whichever reader called it; CheckRequest catches the Refusal and turns it into
// text.
void Refuse(const Loc& where, const Loc& expected, const Loc& came) { throw Refusal{where, expected, came}; }

void Refuse(const Loc& where, const Loc& expected, const Variant& came) { Refuse(where, expected, Describe(came)); }

// In English a reason reads, for example: The job request is refused: environment entry 9 (report
// kind) should be "R" or "CR", but it is the text "x".
std::string RefusalText(const Refusal& refusal, Language language) {
  static const Loc pattern{"任务请求不合格：{}应为{}，实际是{}。", "工作請求不合格：{}應為{}，實際是{}。",
                           "The job request is refused: {} should be {}, but it is {}."};
  return Fill(pattern.In(language),
              {refusal.Where.In(language), refusal.Expected.In(language), refusal.Came.In(language)});
}

// ---- places ----

namespace {

// Indexed by request item, 0 to 4.
const Loc kItemNames[] = {
    {"环境设置", "環境設置", "environment"},
    {"选择条件文字", "選擇條件文字", "option captions"},
    {"选择条件信息", "選擇條件資訊", "option values"},
    {"周期设置", "週期設置", "periodic settings"},
    {"变动日期列表", "變動日期列表", "date-shift list"},
};

// Indexed by environment entry minus 1, for entries 1 to 14.
const Loc kEnvNames[] = {
    {"程序代号", "程式代號", "program"},
    {"环境设置项数", "環境設置項數", "count of environment entries"},
    {"选择条件项数", "選擇條件項數", "count of options"},
    {"公司代号", "公司代號", "company"},
    {"用户代号", "使用者代號", "user"},
    {"数据库名称", "資料庫名稱", "database"},
    {"建立时间", "建立時間", "time stamp"},
    {"服务器程序", "伺服器程式", "server program"},
    {"报表类型", "報表類型", "report kind"},
    {"生成方式", "生成方式", "generation mode"},
    {"生成时间", "生成時間", "generation time"},
    {"通知对象", "通知對象", "notification recipients"},
    {"报表生成选项", "報表生成選項", "output kinds"},
    {"扩展名称", "擴展名稱", "extension name"},
};

const Loc kPeriodicNames[] = {
    {"周期标记", "週期標記", "periodic mark"},
    {"运行时间", "運行時間", "run time"},
    {"循环模式", "循環模式", "cycle mode"},
    {"循环范围", "循環範圍", "cycle range"},
};

// Names of date-shift fields 1 to 7; fields 3 to 7 are the begin rule.
const Loc kShiftFieldNames[] = {
    {"类别", "類別", "kind"},
    {"控件名称", "控制項名稱", "control name"},
    {"是否变动", "是否變動", "shift flag"},
    {"周数或月数", "週數或月數", "count"},
    {"单位", "單位", "unit"},
    {"方式", "方式", "mode"},
    {"加减天数", "加減天數", "days"},
};

}  // namespace

Loc WholeRequest() { return {"任务请求", "工作請求", "the request"}; }

Loc RequestItem(int item) {
  // Outside 0 to 4 the name is empty, which gives for example "request item 7 ()".
  const Loc name = item >= 0 && item <= 4 ? kItemNames[item] : Loc{"", "", ""};
  return FillAll({"请求第 {} 项（{}）", "請求第 {} 項（{}）", "request item {} ({})"}, Num(item), name);
}

Loc EnvEntry(int entry) {
  // Entries past 14, which are the extra environment entries, have no name of their own.
  if (entry < 1 || entry > 14)
    return FillAll({"环境设置第 {} 项", "環境設置第 {} 項", "environment entry {}"}, Num(entry));
  return FillAll({"环境设置第 {} 项（{}）", "環境設置第 {} 項（{}）", "environment entry {} ({})"}, Num(entry),
                 kEnvNames[entry - 1]);
}

Loc OptionCaption(int entry) {
  return FillAll({"选择条件文字第 {} 项", "選擇條件文字第 {} 項", "option caption {}"}, Num(entry));
}

Loc OptionValue(int entry) {
  return FillAll({"选择条件信息第 {} 项", "選擇條件資訊第 {} 項", "option value {}"}, Num(entry));
}

// item indexes kPeriodicNames without a check, so it must be 0 to 3.
Loc PeriodicItem(int item) {
  return FillAll({"周期设置第 {} 项（{}）", "週期設置第 {} 項（{}）", "periodic settings item {} ({})"}, Num(item),
                 kPeriodicNames[item]);
}

// Fields 1 to 7 have names of their own; the later ones of a range entry
// repeat 3 to 7 for its end, and the field kind and index follow.
Loc ShiftField(int entry, int field) {
  const Loc place =
      FillAll({"变动日期列表第 {} 项的第 {} 栏", "變動日期列表第 {} 項的第 {} 欄", "date-shift entry {}, field {}"},
              Num(entry), Num(field));
  // Fields past 7 are named by number only: the end rule, kind and index of a range, or the kind
  // and index of a single date.
  if (field < 1 || field > 7) return place;
  return FillAll({"{}（{}）", "{}（{}）", "{} ({})"}, place, kShiftFieldNames[field - 1]);
}

// Places nest: Element(PeriodicItem(2), 1) reads "periodic settings item 2 (cycle mode), element
// 1".
Loc Element(const Loc& of, int index) {
  return FillAll({"{}的第 {} 个元素", "{}的第 {} 個元素", "{}, element {}"}, of, Num(index));
}

// ---- expectations ----

Loc ExpectText() { return {"文字", "文字", "a text"}; }
Loc ExpectNonEmptyText() { return {"非空的文字", "非空的文字", "a text that is not empty"}; }

Loc ExpectArray(int low, int high) {
  return FillAll(
      {"下标 {} 到 {} 的一维数组", "下標 {} 到 {} 的一維陣列", "a one-dimensional array with bounds {} to {}"},
      Num(low), Num(high));
}

Loc ExpectInteger(std::int64_t low, std::int64_t high) {
  return FillAll({"{} 到 {} 之间的整数", "{} 到 {} 之間的整數", "an integer from {} to {}"}, Num(low), Num(high));
}

// choices is shown as given; "Y, N" becomes "one of Y, N".
Loc ExpectOneOf(const std::string& choices) { return FillAll({"{} 之一", "{} 之一", "one of {}"}, Same(choices)); }

// ---- readers ----

const std::string& TextAt(const Variant& value, const Loc& where) {
  // The empty text passes. A text that is not valid UTF-8 is refused just as a value of another
  // type is.
  if (!value.IsText() || !qv::IsValidUtf8(value.TextRef())) Refuse(where, ExpectText(), value);
  return value.TextRef();
}

const std::string& NonEmptyTextAt(const Variant& value, const Loc& where) {
  if (!value.IsText() || value.TextRef().empty() || !qv::IsValidUtf8(value.TextRef()))
    Refuse(where, ExpectNonEmptyText(), value);
  return value.TextRef();
}

std::int64_t IntegerAt(const Variant& value, const Loc& where, std::int64_t low, std::int64_t high) {
  // Only the Integer type passes; a real number or a text of digits is refused, unlike in CountAt.
  if (value.Type() != VarType::Integer || value.ToInt64() < low || value.ToInt64() > high)
    Refuse(where, ExpectInteger(low, high), value);
  return value.ToInt64();
}

// Accepts an optional sign followed by one to nine digits; "", "-" and "+" fail, and nine digits
// keep the value within int range. number may already be partly written when false is returned.
bool ParseInteger(const std::string& text, std::int64_t& number) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  if (i >= text.size() || text.size() - i > 9) return false;
  number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + (text[i] - '0');
  }
  if (negative) number = -number;
  return true;
}

int CountAt(const Variant& value, const Loc& where, int low, int high) {
  std::int64_t number = 0;
  // An integer is taken as read, a text goes through ParseInteger, and any other type fails.
  const bool read = value.Type() == VarType::Integer ? (number = value.ToInt64(), true)
                    : value.IsText()                 ? ParseInteger(value.TextRef(), number)
                                                     : false;
  if (!read || number < low || number > high)
    Refuse(where, FillAll({"{}（或其文字）", "{}（或其文字）", "{} (or its text)"}, ExpectInteger(low, high)), value);
  return static_cast<int>(number);
}

bool BooleanAt(const Variant& value, const Loc& where) {
  if (value.Type() != VarType::Boolean) Refuse(where, {"布尔值", "布林值", "a boolean"}, value);
  return value.ToBool();
}

qv::TDateTime DateTimeAt(const Variant& value, const Loc& where) {
  // The Date type is required, and its value must also pass IsValidDateTime.
  if (value.Type() != VarType::Date || !qv::IsValidDateTime(value.ToDate()))
    Refuse(where, {"有效的日期时间", "有效的日期時間", "a valid date-time"}, value);
  return value.ToDate();
}

const Variant& ArrayAt(const Variant& value, const Loc& where, int low, int high) {
  // The bounds must match exactly; an array that is longer or shorter is refused, not trimmed.
  if (!value.IsArray() || value.DimCount() != 1 || value.LowBound() != low || value.HighBound() != high)
    Refuse(where, ExpectArray(low, high), value);
  return value;
}

bool IsCompactDate(const std::string& text) {
  // Exactly eight ASCII digits are required before the conversion, so stoi cannot throw or
  // overflow here.
  if (text.size() != 8) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int number = std::stoi(text);
  qv::TDateTime date = 0;
  // The number splits as year = n / 10000, month = n / 100 % 100 and day = n % 100, and
  // TryEncodeDate's result decides whether that day exists.
  return qv::TryEncodeDate(number / 10000, number / 100 % 100, number % 100, date);
}

const std::string& CompactDateAt(const Variant& value, const Loc& where) {
  // Unlike in CheckPrintDate, the empty text is refused here.
  if (!value.IsText() || !IsCompactDate(value.TextRef()))
    Refuse(where, {"日期文字 YYYYMMDD", "日期文字 YYYYMMDD", "a date written YYYYMMDD"}, value);
  return value.TextRef();
}

}  // namespace appserver::service::detail
