#pragma once
// The rights record of a user for a program, as the job service's member
// "GetPower" [DbName, UserID, ProgramID, ""] answers it, read from the
// company database (tables QVXMA, ADMMB, ADMMC, ADMMD; Requests.md says
// which user gets which record).
//
//   qv::Variant record = RightsRecord(*company, "DEMO", "U01", "PQLR52");
//   // [user, "group,run,footer,letters,from,until", note, extra, restriction kind, [count, value …]]
//
// A user the company does not know, an inactive user and a user without
// rights to the program get the record of no rights, not an error: the form
// then opens with nothing allowed. What the client cannot go on from (no
// user or program named, a database that is not this company database)
// raises ERightsError with a text for the user; a failing database raises
// its qv::EDatabaseError.

#include <string>

#include "platform/core/Exception.h"
#include "platform/core/Variant.h"
#include "storage/Database.h"

namespace appserver::service {

// A rights question the client cannot go on from; the message is for the user.
class ERightsError : public qv::Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "ERightsError"; }
};

qv::Variant RightsRecord(storage::Database& company, const std::string& dbName, const std::string& user,
                         const std::string& program);

}  // namespace appserver::service
