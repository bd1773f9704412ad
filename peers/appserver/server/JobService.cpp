/*
 * Exposes the job store and the company rights lookup as named automation methods of one session.
 * Invoke passes the arguments through service::MakeTextsUtf8 with the session's code page before
 * dispatch. The session binds to the first user it acts for, through ActFor or a stored request,
 * and later calls that name another user are refused. Register and Refuse keep the reason for the
 * last refusal for ErrorDescript.
 */
#include "server/JobService.h"

#include "platform/core/Clock.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Exception.h"
#include "service/IncomingText.h"
#include "service/RequestCheck.h"
#include "service/Rights.h"

namespace appserver::server {
namespace {

using qv::Variant;
using service::Language;

constexpr const char* kSchemeProvider = "pvdConSave";

// The text of element index of a key or record, "" when it has none.
std::string TextAt(const Variant& list, int index) {
  // The index counts from the array's low bound, so with bounds 1 to 3, index 1 reads the element
  // at 2. Non-arrays, indexes past the end and non-text items all give "".
  if (list.DimCount() != 1 || index > list.HighBound() - list.LowBound()) return "";
  const Variant& item = list[list.LowBound() + index];
  return item.IsText() ? item.ToString() : "";
}

std::string InLanguage(Language language, const char* chs, const char* cht, const char* eng) {
  // Any language other than the two named falls back to Simplified Chinese.
  switch (language) {
    case Language::TraditionalChinese: return cht;
    case Language::English: return eng;
    default: return chs;
  }
}

std::string OtherUser(Language language, const std::string& bound, const std::string& named) {
  return InLanguage(language, "此连接代表用户 ", "此連線代表使用者 ", "This session acts for user ") + bound +
         InLanguage(language, "，不能代表用户 ", "，不能代表使用者 ", " and cannot act for user ") + named +
         InLanguage(language, "。", "。", ".");
}

std::string NotStored(Language language, const std::string& why) {
  return InLanguage(language, "作业未能保存：", "作業未能儲存：", "The job could not be stored: ") + why;
}

}  // namespace

JobService::JobService(std::unique_ptr<storage::Database> jobs, std::unique_ptr<storage::Database> company,
                       int textCodePage)
    : store_(std::move(jobs)), company_(std::move(company)), textCodePage_(textCodePage) {
  // Element 0 is the user and element 1 the program; a refused user raises instead of setting the
  // program.
  Method("LoadTable", [this](std::vector<Variant>& args) {
    RequireArgs(args, 1);
    if (std::string refusal = ActFor(TextAt(args[0], 0)); !refusal.empty()) throw qv::EOleError(refusal);
    program_ = TextAt(args[0], 1);
    return Variant();
  });
  Method("AS_GetRecords", [this](std::vector<Variant>& args) {
    RequireArgs(args, 1);
    if (!args[0].IsText() || args[0].ToString() != kSchemeProvider)
      throw qv::EDatabaseError("Provider '" + (args[0].IsText() ? args[0].ToString() : std::string()) +
                               "' not found");
    if (!user_) throw qv::EOleError("LoadTable has not named the user whose schemes to deliver");
    return store_.SchemeRecords(*user_, program_);
  });
  Method("InsertConTable", [this](std::vector<Variant>& args) {
    RequireArgs(args, 1);
    // Element 1 of a record or key names the user, and refusals here are answered as text rather
    // than raised. Once ActFor succeeds the session user is set, so dereferencing it is valid.
    if (std::string refusal = ActFor(TextAt(args[0], 1)); !refusal.empty()) return Variant(refusal);
    return Variant(store_.InsertScheme(*user_, args[0]));
  });
  Method("DeleteConTable", [this](std::vector<Variant>& args) {
    RequireArgs(args, 1);
    if (std::string refusal = ActFor(TextAt(args[0], 1)); !refusal.empty()) return Variant(refusal);
    return Variant(store_.DeleteScheme(*user_, args[0]));
  });
  Method("ChangeConName", [this](std::vector<Variant>& args) {
    RequireArgs(args, 2);
    if (std::string refusal = ActFor(TextAt(args[0], 1)); !refusal.empty()) return Variant(refusal);
    return Variant(store_.RenameScheme(*user_, args[0], args[1]));
  });
  Method("GetPower", [this](std::vector<Variant>& args) {
    RequireArgs(args, 1);
    const std::string user = TextAt(args[0], 1);
    if (std::string refusal = ActFor(user); !refusal.empty()) throw qv::EOleError(refusal);
    // Element 1 must be the session user; elements 0 and 2 pass through to the rights lookup on
    // the company connection.
    return service::RightsRecord(*company_, TextAt(args[0], 0), user, TextAt(args[0], 2));
  });
  Method("Request", [this](std::vector<Variant>& args) {
    RequireArgs(args, 1);
    return Register(args[0], "");
  });
  Method("Request1", [this](std::vector<Variant>& args) {
    RequireArgs(args, 2);
    return Register(args[0], args[1].IsText() ? args[1].ToString() : "");
  });
  Method("ErrorDescript", [this](std::vector<Variant>&) { return Variant::Unicode(lastRefusal_); });
  Method("UpdateStatus1", [this](std::vector<Variant>& args) {
    RequireArgs(args, 3);
    // A time that is not a date is replaced by the current time, and a job number that is not text
    // becomes "", which AddStatus answers as not a job number.
    const qv::TDateTime time = args[2].Type() == qv::VarType::Date ? args[2].ToDate() : qv::Clock::Now();
    return Variant(store_.AddStatus(args[0].IsText() ? args[0].ToString() : "", args[1].ToString(), time));
  });
}

Variant JobService::Invoke(std::string_view member, std::vector<Variant>& args) {
  // Request and Request1, matched regardless of case, answer "ERROR" and keep the reason; every
  // other member raises.
  if (std::optional<std::string> unreadable = service::MakeTextsUtf8(args, textCodePage_)) {
    const std::string name = qv::AsciiUpper(std::string(member));
    if (name == "REQUEST" || name == "REQUEST1") return Variant(Refuse(*unreadable));
    throw qv::EOleError(*unreadable);
  }
  return DispatchObject::Invoke(member, args);
}

std::string JobService::ActFor(const std::string& user) {
  if (user.empty()) return "No user is named";
  // The first non-empty user binds the session; the refusal text here is always in Simplified
  // Chinese.
  if (!user_) user_ = user;
  return *user_ == user ? "" : OtherUser(Language::SimplifiedChinese, *user_, user);
}

// Answers the job number once the job is stored, or "ERROR" with the reason
// kept for ErrorDescript: a refused request, another user's request, a
// database that failed. Nothing is stored for a refusal.
Variant JobService::Register(const Variant& request, const std::string& computer) {
  const service::RequestCheck check = service::CheckRequest(request);
  if (!check.Accepted()) return Variant(Refuse(check.Reason));
  const service::JobRequest& job = check.Job;
  // An unbound session is bound only after the job is stored, so a request that fails to store
  // leaves the session free.
  if (user_ && *user_ != job.User) return Variant(Refuse(OtherUser(check.UserLanguage, *user_, job.User)));
  try {
    const std::string number = store_.Enqueue(request, job.User, job.Program, computer, job.Start);
    user_ = job.User;
    // A stored job clears the last refusal, so ErrorDescript then answers an empty text.
    lastRefusal_.clear();
    return Variant(number);
  } catch (const qv::Exception& error) {
    // A qv::Exception from the store becomes a refusal in the requester's language instead of
    // propagating.
    return Variant(Refuse(NotStored(check.UserLanguage, error.Message())));
  }
}

std::string JobService::Refuse(const std::string& reason) {
  lastRefusal_ = reason;
  return "ERROR";
}

}  // namespace appserver::server
