#pragma once
// The real job service for the plug-in's form, in a test installation:
// reached in the shell's process through ReportCounterS.so, which the
// registry names for the ProgID, or over the network through the program
// ReportCounterS started on its own loopback address. Both keep their store
// in the installation's server folder.

#include <memory>
#include <string>

#include "peers/appserver/server/DaemonProcess.h"
#include "support/Installation.h"
#include "support/TestSupport.h"

namespace qv::test {

class JobServiceSite {
 public:
  explicit JobServiceSite(Installation& install) : install_(install), serverFolder_(install.Folder("server")) {}

  // Points the client configuration at the service, in the process or over
  // the network (the program is started once and kept).
  void Use(bool remote) {
    const std::string client = install_.Folder("client");
    if (!remote) {
      WriteFile(client + "/OrvaneC.ini", "[Server Information]\nComputerName=127.0.0.1\n");
      install_.SetRegistry("ClientPath=" + client + "/\nServerPath=" + serverFolder_ +
                           "/\n[HKEY_LOCAL_MACHINE\\Software\\Classes\\ReportCounterS.dmReportCounter]\nLibrary=" +
                           PQLR_REPORT_COUNTER_LIBRARY + "\n");
      return;
    }
    // 127.0.0.1 names the in-process service, so the program listens on another loopback address.
    if (!program_) program_ = std::make_unique<appserver::server::test::RunningDaemon>(serverFolder_, "127.0.0.2");
    WriteFile(client + "/OrvaneC.ini", "[Server Information]\nComputerName=127.0.0.2\nServerPort=" +
                                           std::to_string(program_->Port()) + "\n");
  }
  const std::string& ServerFolder() const { return serverFolder_; }

 private:
  Installation& install_;
  std::string serverFolder_;
  std::unique_ptr<appserver::server::test::RunningDaemon> program_;
};

}  // namespace qv::test
