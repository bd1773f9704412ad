#pragma once
// The server object the middleware targets serve: a few members that take,
// change and return values, and one that fails.

#include <vector>

#include "platform/automation/Automation.h"
#include "platform/core/Exception.h"

namespace qv::fuzz {

inline constexpr const char* kServerName = "Fuzz.Server";

class EchoServer : public DispatchObject {
 public:
  EchoServer() {
    // Returns its first argument and changes its second.
    Method("Echo", [](std::vector<Variant>& args) {
      RequireArgs(args, 2);
      args[1] = Variant::Unicode("changed:" + args[1].ToString());
      return args[0];
    });
    Method("Fail", [](std::vector<Variant>&) -> Variant { throw EConvertError("'abc' is not a valid integer value"); });
    Property("Value", [this] { return value_; }, [this](const Variant& value) { value_ = value; });
  }

 private:
  Variant value_;
};

}  // namespace qv::fuzz
