#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/automation/ServerDaemon.h"
#include "platform/automation/SocketConnection.h"
#include "support/DaemonLoad.h"

namespace qv {
namespace {

using namespace test;

// Sixteen clients make their calls while others misbehave in every way the
// load knows; every answer is right, a new client is served afterwards, and
// the daemon gives back every descriptor and thread when it stops.
TEST(DaemonUnderLoad, ServesEveryCallRightBesideMisbehavingClientsAndGivesBackWhatItHeld) {
  const long descriptors = OpenDescriptors(), threads = ThreadsRunning();
  {
    ServerDaemon daemon;
    PrepareForLoad(daemon);
    daemon.SetLog([](const std::string&) {});
    const int port = daemon.Listen();
    daemon.Start();
    const LoadResult load = RunLoad(port, 16, true, std::chrono::seconds(30), 300);
    EXPECT_EQ(load.wrong, 0);
    EXPECT_EQ(load.calls, 16 * 300);
    EXPECT_GT(load.faultReplies, 0);

    TSocketConnection connection(nullptr);
    connection.SetPort(port);
    connection.SetServerName("Load.Server");
    EXPECT_EQ(connection.AppServer().ToObject()->Call("Add", {20, 22}).ToInt(), 42);
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_EQ(ThreadsRunning(), threads);
}

}  // namespace
}  // namespace qv
