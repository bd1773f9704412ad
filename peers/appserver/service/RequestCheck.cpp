// The check of a job request: the frame, the environment, the captions and
// values of the options and their trailing system entries. The periodic
// items are read in RequestSchedule.cpp, the language in RequestLanguage.cpp.

#include "service/RequestCheck.h"

#include <exception>

#include "platform/core/AsciiText.h"
#include "platform/core/Exception.h"
#include "service/RequestParts.h"

namespace appserver::service {

using namespace detail;
using qv::Variant;

namespace {

// Deeper than any request the forms build (a condition list of rows is four
// levels), far below what would strain the stack.
constexpr int kMaxDepth = 16;
// The environment entries 1 to 14 that every request carries; entries above this, up to
// kMaxEnvCount, are kept as extra environment.
constexpr int kBaseEnvCount = 14;  // the entries of a report's job form
constexpr int kMaxEnvCount = 64;
// OptionCount may not go below this, so the trailing options at entries OptionCount - 3 to
// OptionCount always exist.
constexpr int kTrailingOptions = 4;  // sign-off, footer, date type, print date
constexpr int kMaxOptionCount = 256;
constexpr std::size_t kMaxCodeBytes = 64;

// Refuses automation objects anywhere and nesting beyond kMaxDepth, before
// anything else reads the tree.
void CheckTree(const Variant& value, int depth) {
  // The request itself is depth 0, so the first value refused is one 17 array levels below it. The
  // test comes before the recursion, so a branch that is too deep is never walked further.
  if (depth > kMaxDepth)
    Refuse(WholeRequest(), {"嵌套不超过 16 层的值", "巢狀不超過 16 層的值", "a value nested at most 16 levels deep"},
           Loc{"嵌套更深的值", "巢狀更深的值", "nested deeper"});
  if (value.Type() == qv::VarType::Dispatch)
    Refuse(WholeRequest(), {"不含自动化对象的值", "不含自動化物件的值", "a value without automation objects"}, value);
  if (!value.IsArray()) return;
  // Recurses into every element, so one automation object anywhere in the tree refuses the whole
  // request.
  for (const Variant& element : value.ArrayRef().Elements()) CheckTree(element, depth + 1);
}

void CheckFrame(const Variant& request) {
  // A high bound of 4 marks a periodic job, which has request items 3 and 4; ReadRequest relies on
  // exactly these two shapes.
  const bool framed = request.IsArray() && request.DimCount() == 1 && request.LowBound() == 0 &&
                      (request.HighBound() == 2 || request.HighBound() == 4);
  if (!framed)
    Refuse(WholeRequest(),
           {"下标 0 到 2（周期性任务为 0 到 4）的一维数组", "下標 0 到 2（週期性工作為 0 到 4）的一維陣列",
            "a one-dimensional array with bounds 0 to 2 (0 to 4 for a periodic job)"},
           request);
}

const std::string& CodeAt(const Variant& value, const Loc& where) {
  // NonEmptyTextAt already refuses empty or invalid UTF-8 text. The limit here counts bytes, so a
  // code made of multibyte characters reaches it sooner.
  const std::string& text = NonEmptyTextAt(value, where);
  if (text.size() > kMaxCodeBytes)
    Refuse(where, {"不超过 64 字节的代号", "不超過 64 位元組的代號", "a code of at most 64 bytes"}, value);
  return text;
}

std::string ProgramAt(const Variant& value) {
  const std::string& text = NonEmptyTextAt(value, EnvEntry(1));
  // The size test seeds the flag, so a text longer than 20 bytes is refused even if all its
  // characters pass; underscores are accepted along with letters and digits.
  bool upper = text.size() <= 20;
  for (char c : text) upper = upper && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
  if (!upper)
    Refuse(EnvEntry(1),
           {"由大写字母和数字组成、不超过 20 个字符的程序代号", "由大寫字母和數字組成、不超過 20 個字元的程式代號",
            "a program ID of at most 20 upper-case letters and digits"},
           value);
  return text;
}

const Variant& EnvironmentAt(const Variant& env) {
  // Bounds must start at 1, and the high bound, which is the entry count, must lie in 14 to 64.
  if (!env.IsArray() || env.DimCount() != 1 || env.LowBound() != 1 || env.HighBound() < kBaseEnvCount ||
      env.HighBound() > kMaxEnvCount)
    Refuse(RequestItem(0),
           {"下标 1 到 N 的一维数组（N 为 14 到 64）", "下標 1 到 N 的一維陣列（N 為 14 到 64）",
            "a one-dimensional array with bounds 1 to N, N from 14 to 64"},
           env);
  const int count = env.HighBound();
  // Entry 2 must repeat the count exactly, as an integer: an environment with bounds 1 to 16 needs
  // env[2] == 16.
  if (env[2].Type() != qv::VarType::Integer || env[2].ToInt64() != count) {
    const Loc n = Same(std::to_string(count));
    Refuse(EnvEntry(2),
           {"环境设置的项数 " + n.Chs, "環境設置的項數 " + n.Cht, "the number of environment entries, " + n.Eng},
           env[2]);
  }
  return env;
}

void CheckServerProgram(const Variant& value, const std::string& program) {
  // For program "AB12" the expected value is "AB12S.Class1". The comparison ignores ASCII case,
  // while ReadEnvironment stores the text as it was sent.
  const std::string expected = program + "S.Class1";
  if (qv::AsciiUpper(CodeAt(value, EnvEntry(8))) != qv::AsciiUpper(expected))
    Refuse(EnvEntry(8),
           {"程序代号加 S.Class1，即“" + expected + "”", "程式代號加 S.Class1，即「" + expected + "」",
            "the program ID followed by S.Class1, \"" + expected + "\""},
           value);
}

std::string ReportKindAt(const Variant& value, bool periodic) {
  const std::string& kind = TextAt(value, EnvEntry(9));
  // A periodic job must send the kind in lower case and a plain job in upper case. Both come back
  // in upper case, so ReportKind does not depend on the job type.
  if (periodic && (kind == "r" || kind == "cr")) return qv::AsciiUpper(kind);
  if (!periodic && (kind == "R" || kind == "CR")) return kind;
  if (periodic)
    Refuse(EnvEntry(9),
           {"周期性任务的小写报表类型“r”或“cr”", "週期性工作的小寫報表類型「r」或「cr」",
            "\"r\" or \"cr\", in lower case for a periodic job"},
           value);
  Refuse(EnvEntry(9), {"报表类型“R”或“CR”", "報表類型「R」或「CR」", "\"R\" or \"CR\""}, value);
}

GenerationMode ModeAt(const Variant& value, bool periodic) {
  // The range 0 to 2 is checked before the cast, so only the three GenerationMode values arise.
  const auto mode = static_cast<GenerationMode>(IntegerAt(value, EnvEntry(10), 0, 2));
  if (periodic && mode != GenerationMode::Timed)
    Refuse(EnvEntry(10),
           {"周期性任务的生成方式 2（在指定时间生成）", "週期性工作的生成方式 2（在指定時間生成）",
            "2 (at a given time) for a periodic job"},
           value);
  return mode;
}

void ReadEnvironment(const Variant& env, bool periodic, JobRequest& job) {
  // Called only for its refusal; afterwards entries 1 to HighBound exist, so each env[i] below is
  // in range.
  EnvironmentAt(env);
  job.Program = ProgramAt(env[1]);
  // At least kTrailingOptions and at most 256; ReadOptions then requires both option arrays to
  // have exactly this many entries.
  job.OptionCount = static_cast<int>(IntegerAt(env[3], EnvEntry(3), kTrailingOptions, kMaxOptionCount));
  job.Company = CodeAt(env[4], EnvEntry(4));
  job.User = CodeAt(env[5], EnvEntry(5));
  job.Database = CodeAt(env[6], EnvEntry(6));
  job.Stamp = DateTimeAt(env[7], EnvEntry(7));
  CheckServerProgram(env[8], job.Program);
  job.ServerProgram = env[8].TextRef();
  job.ReportKind = ReportKindAt(env[9], periodic);
  job.Mode = ModeAt(env[10], periodic);
  // The generation time is checked in every request but kept only for a timed job. A periodic job
  // is always timed, because ModeAt refuses any other mode for it.
  const qv::TDateTime generation = DateTimeAt(env[11], EnvEntry(11));
  if (job.Mode == GenerationMode::Timed) job.Start = generation;
  job.Recipients = TextAt(env[12], EnvEntry(12));
  job.OutputKinds = static_cast<int>(IntegerAt(env[13], EnvEntry(13), 1, 7));
  job.Extension = TextAt(env[14], EnvEntry(14));
  // With a high bound of 16, entries 15 and 16 are copied in order.
  for (int entry = kBaseEnvCount + 1; entry <= env.HighBound(); ++entry) job.ExtraEnvironment.push_back(env[entry]);
}

void CheckCaption(const Variant& caption, int entry) {
  const Loc where = OptionCaption(entry);
  // Element 0 may be empty text. Element 1 holds the control name, which CheckControlName and the
  // date-shift index check compare against.
  ArrayAt(caption, where, 0, 1);
  TextAt(caption[0], Element(where, 0));
  NonEmptyTextAt(caption[1], Element(where, 1));
}

void CheckControlName(const Variant& caption, int entry, const std::string& name) {
  if (caption[1].TextRef() != name)
    Refuse(Element(OptionCaption(entry), 1),
           {"控件名称“" + name + "”", "控制項名稱「" + name + "」", "the control name \"" + name + "\""}, caption[1]);
}

// [caption of the every-page box, every page, number, line 1, line 2, line 3]
void CheckPageBlock(const Variant& value, int entry) {
  const Loc where = OptionValue(entry);
  ArrayAt(value, where, 0, 5);
  TextAt(value[0], Element(where, 0));
  BooleanAt(value[1], Element(where, 1));
  for (int line = 2; line <= 5; ++line) TextAt(value[line], Element(where, line));
}

void CheckDateType(const Variant& value, int entry) {
  const Loc where = OptionValue(entry);
  ArrayAt(value, where, 0, 1);
  IntegerAt(value[0], Element(where, 0), 1, 5);
  TextAt(value[1], Element(where, 1));
}

void CheckPrintDate(const Variant& value, int entry) {
  // The empty text passes; a text that is not empty must name a real day.
  if (!value.IsText() || (!value.TextRef().empty() && !IsCompactDate(value.TextRef())))
    Refuse(OptionValue(entry),
           {"空文字或日期文字 YYYYMMDD", "空文字或日期文字 YYYYMMDD", "the empty text or a date written YYYYMMDD"},
           value);
}

void CheckTrailingOptions(const Variant& captions, const Variant& values, int count) {
  const char* names[] = {"grpSignIn", "grpNote", "cboDateType", "edPrintDate"};
  // The last four captions are matched to these names in order. With OptionCount 10 they are
  // captions 7 to 10: the page blocks are values 7 and 8, the date type is value 9 and the print
  // date is value 10.
  for (int k = 0; k < kTrailingOptions; ++k) CheckControlName(captions[count - 3 + k], count - 3 + k, names[k]);
  CheckPageBlock(values[count - 3], count - 3);
  CheckPageBlock(values[count - 2], count - 2);
  CheckDateType(values[count - 1], count - 1);
  CheckPrintDate(values[count], count);
}

void ReadOptions(const Variant& captions, const Variant& values, JobRequest& job) {
  const int count = job.OptionCount;
  // Both arrays must have bounds exactly 1 to OptionCount, so indexing them by entry below stays
  // in range.
  ArrayAt(captions, RequestItem(1), 1, count);
  ArrayAt(values, RequestItem(2), 1, count);
  for (int entry = 1; entry <= count; ++entry) {
    CheckCaption(captions[entry], entry);
    // Applies to every entry, the trailing four included, before their shapes are checked.
    if (values[entry].IsEmpty() || values[entry].IsNull())
      Refuse(OptionValue(entry),
             {"已填的条件信息（不是空值或 Null）", "已填的條件資訊（不是空值或 Null）",
              "a value that was filled in (not empty, not null)"},
             values[entry]);
  }
  CheckTrailingOptions(captions, values, count);
  // The client's own arrays are stored as they arrived; they are not rebuilt from the checked
  // parts.
  job.Captions = captions;
  job.Values = values;
}

JobRequest ReadRequest(const Variant& request) {
  // The frame is checked first, so CheckTree and the reads below may index request items 0 to 2,
  // and items 3 and 4 when the job is periodic.
  CheckFrame(request);
  CheckTree(request, 0);
  const bool periodic = request.HighBound() == 4;
  JobRequest job;
  ReadEnvironment(request[0], periodic, job);
  // Options are read before the periodic items because the date-shift entries are checked against
  // the captions and values already accepted. ownOptions excludes the four trailing options, so a
  // shift can only target the report's own options.
  ReadOptions(request[1], request[2], job);
  if (periodic) {
    job.Periodic = ReadPeriodic(request[3], request[4], job.Captions, job.Values, job.OptionCount - kTrailingOptions);
    if (job.Periodic->Kind == CycleKind::Hours) job.Start.reset();  // the hourly cycle starts now
  }
  return job;
}

// Places the failure at the whole request and puts the library's message into the text of what
// came, in all three languages.
Refusal Unreadable(const std::string& message) {
  return {WholeRequest(),
          {"可读取的任务请求", "可讀取的工作請求", "a readable job request"},
          {"无法读取（" + message + "）", "無法讀取（" + message + "）", "unreadable (" + message + ")"}};
}

}  // namespace

// RequestLanguage tolerates a malformed request, so the language is known before the check may
// refuse.
RequestCheck CheckRequest(const Variant& request) { return CheckRequest(request, RequestLanguage(request)); }

RequestCheck CheckRequest(const Variant& request, Language language) {
  RequestCheck check;
  check.UserLanguage = language;
  try {
    check.Job = ReadRequest(request);
    return check;
  } catch (const Refusal& refusal) {
    check.Reason = RefusalText(refusal, language);
  } catch (const qv::Exception& error) {  // a reader that met what the checks before it let through
    check.Reason = RefusalText(Unreadable(error.Message()), language);
  } catch (const std::exception& error) {
    check.Reason = RefusalText(Unreadable(error.what()), language);
  }
  // A refused check carries no partly filled job, only the language and a reason. RefusalText
  // never returns an empty text, so Accepted() is false here.
  check.Job = {};
  return check;
}

}  // namespace appserver::service
