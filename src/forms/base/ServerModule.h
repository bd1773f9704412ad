#pragma once
// The interface of a report program's server module, the library
// "<program>S.so" (PQLR52S.so) that computes a report in the client's
// process. The condition form loads it by file name, calls its one export
// GetSvrController and drives the controller it answers:
//
//   extern "C" qv::TSvrController* GetSvrController();
//
//   class TMyController : public qv::TSvrController {
//    public:
//     void GetErrorText(std::string& text) override { text = error_; }
//     void Run(const qv::Variant& arguments) override { ... }  // raises on failure
//   };
//
// The form calls Run once with the argument array of the run, then
// GetErrorText, then deletes the controller, then unloads the library.
// The order of the virtual operations is fixed (the destructor first, then
// GetErrorText, then Run) so that a module built on its own keeps working.

#include <string>

#include "platform/core/Variant.h"

namespace qv {

class TSvrController {
 public:
  virtual ~TSvrController() = default;
  // The module's last error, UTF-8; empty when there was none.
  virtual void GetErrorText(std::string& text) = 0;
  // Runs the report; raises on failure. The array is indexed from 0. For
  // the report kind "B": [job number, company, user, option values,
  // database, first part key, product]; for any other: [job number,
  // extension name, company, user, database, option values, 1, report kind,
  // first part key, product, execute flag, interface code page].
  virtual void Run(const Variant& arguments) = 0;
};

// The export's name and type.
inline constexpr const char* kGetSvrControllerName = "GetSvrController";
using GetSvrControllerFunction = TSvrController*();

}  // namespace qv
