// The job service's members called with any values, as a client of the
// daemon can send them: the input is an encoded array [member, arguments…].
// Every call either answers or raises one of the platform's errors with a
// message; a job number is answered only for a job the store then holds,
// and nothing is stored for "ERROR". Each input gets a fresh session on one
// SQLite store below a temporary folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/automation/ValueCodec.h"
#include "platform/core/Exception.h"
#include "server/ServiceFactory.h"
#include "server/ServerSettings.h"

namespace {

using qv::Variant;
using namespace appserver;

const server::ServerSettings& Settings() {
  static const server::ServerSettings settings = [] {
    server::ServerSettings made = server::ServerSettings::InFolder(qv::fuzz::TempFolder().string());
    server::PrepareDatabases(made);
    return made;
  }();
  return settings;
}

long long StoredJobs() {
  return server::OpenJobStore(Settings())->QueryValue("SELECT COUNT(*) FROM job").ToInt64();
}

bool IsRequest(const std::string& member) {
  std::string upper;
  for (char c : member) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper == "REQUEST" || upper == "REQUEST1";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Variant input;
  try {
    input = qv::DecodeValue(qv::fuzz::Bytes(data, size));
  } catch (const qv::EVariantError&) {
    return 0;
  }
  if (input.DimCount() != 1 || input.ArrayRef().Elements().empty() || !input[input.LowBound()].IsText()) return 0;
  const std::string member = input[input.LowBound()].ToString();
  std::vector<Variant> args(input.ArrayRef().Elements().begin() + 1, input.ArrayRef().Elements().end());

  const qv::AutomationPtr session = server::MakeJobService(Settings());
  const long long before = IsRequest(member) ? StoredJobs() : 0;
  Variant answer;
  try {
    answer = session->Call(member, args);
  } catch (const qv::Exception& error) {
    qv::fuzz::Require(!error.Message().empty(), "an error says what went wrong", member);
    return 0;
  }
  if (IsRequest(member)) {
    const std::string text = answer.ToString();
    const long long added = StoredJobs() - before;
    if (text == "ERROR") {
      qv::fuzz::Require(added == 0, "a refused request stores nothing", text);
      qv::fuzz::Require(!session->Call("ErrorDescript").ToString().empty(), "a refusal has a reason");
    } else {
      qv::fuzz::Require(added == 1 && text.size() == 8, "an answered number is one stored job", text);
      const Variant stored =
          server::OpenJobStore(Settings())->QueryValue("SELECT COUNT(*) FROM job WHERE job_number = ?", {text});
      qv::fuzz::Require(stored.ToInt64() == 1, "the answered number is stored", text);
    }
  }
  return 0;
}
