// ReportCounterS.so: the job service in the client's process, for a client
// whose server address is "127.0.0.1". The registry stand-in names this
// library for the ProgID; each object opens the installed server's databases.

#include "platform/automation/AutomationExport.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Exception.h"
#include "server/JobService.h"
#include "server/ServiceFactory.h"

namespace {

qv::AutomationPtr MakeObject(std::string_view progID) {
  if (!qv::SameTextAscii(progID, appserver::server::kJobServiceProgID))
    throw qv::EOleError("Invalid class string: " + std::string(progID));
  return appserver::server::MakeJobService(appserver::server::ServerSettings::Installed());
}

}  // namespace

QV_EXPORT_AUTOMATION(MakeObject)
