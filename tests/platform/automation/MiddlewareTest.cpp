/*
 * Exercises a TSocketConnection client against a server daemon that hosts automation objects,
 * checking calls, properties, by-reference arguments, errors and timeouts end to end. Most tests
 * use the fixture's connection_, daemon_ and port_. Others build their own connection with
 * Configure and aim it at the fixture daemon, at a port where nothing listens, or at a RawServer
 * whose behaviour function answers the protocol by hand. Failures reported by the server side,
 * such as a throwing member or factory, are expected as EOleError. Transport failures are expected
 * as ESocketError and leave the connection closed. ExpectError receives the exception type, the
 * expected text and a millisecond bound for each case.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/automation/MiddlewareFixture.h"
#include "support/RawServer.h"

namespace qv {
namespace {

using namespace test;

// The assertions show Echo returning its first argument unchanged and writing a new value into its
// second, which the client copies back into args. The nested array checks that dimension bounds, a
// negative lower bound, Unicode strings, narrow strings and nulls all survive the round trip.
TEST_F(MiddlewareTest, CallsCarryResultsAndByReferenceArguments) {
  connection_.SetConnected(true);
  ASSERT_TRUE(connection_.Connected());
  // Two dimensions with bounds -1..0 and 3..4, so At(-1, 3) and At(0, 4) are its first and last
  // cells.
  Variant nested = Variant::Array2(-1, 0, 3, 4);
  nested.At(-1, 3) = Variant::ArrayOf({Variant::Unicode("制表日期"), 2.5, Variant::Null()});
  // A narrow std::string byte sequence, which must come back with type String rather than being
  // turned into Unicode.
  nested.At(0, 4) = std::string("\xd6\xd0");
  std::vector<Variant> args{nested, Variant::Unicode("报表")};
  const Variant result = Server()->Invoke("Echo", args);
  ASSERT_EQ(result.DimCount(), 2);
  EXPECT_EQ(result.LowBound(1), -1);
  EXPECT_EQ(result.At(-1, 3)[0].Type(), VarType::UString);
  EXPECT_EQ(result.At(-1, 3)[0].ToString(), "制表日期");
  EXPECT_EQ(result.At(0, 4).Type(), VarType::String);
  // Whole-value equality, so every cell must match, including the ones never assigned.
  EXPECT_TRUE(result == nested);
  // args[1] was passed by reference; the "已修改:" prefix can only come from the server, so this
  // proves the change travelled back.
  EXPECT_EQ(args[1].Type(), VarType::UString);
  EXPECT_EQ(args[1].ToString(), "已修改:报表");
}

// A put followed by a get on the same AutomationPtr must see the value, so both reach one object
// held by the session; Item is an indexed property read with its index list.
TEST_F(MiddlewareTest, PropertiesAreReadAndWrittenOnOneServerObject) {
  AutomationPtr server = Server();
  server->PutProperty("Counter", 41);
  EXPECT_EQ(server->Get("Counter").ToInt(), 41);
  std::vector<Variant> index{7};
  EXPECT_EQ(server->GetProperty("Item", index).ToInt(), 70);
}

// The second connection's object starts with Counter 0 while the first keeps 5, so the daemon
// gives each session its own object instead of sharing one.
TEST_F(MiddlewareTest, EachConnectionHasItsOwnServerObject) {
  Server()->PutProperty("Counter", 5);
  TSocketConnection other(nullptr);
  Configure(other, port_);
  EXPECT_EQ(other.AppServer().ToObject()->Get("Counter").ToInt(), 0);
  EXPECT_EQ(Server()->Get("Counter").ToInt(), 5);
}

// Fail's error text comes back as an EOleError. Self returns something the wire format cannot
// carry, and that encoding failure is reported the same way. The counter round trip at the end
// proves the session still works.
TEST_F(MiddlewareTest, AnErrorInAMemberBecomesAnOleErrorAndTheConnectionStays) {
  AutomationPtr server = Server();
  ExpectError<EOleError>([&] { server->Call("Fail"); }, "'abc' is not a valid integer value",
                         std::chrono::milliseconds(kCallTimeout));
  EXPECT_TRUE(connection_.Connected());
  ExpectError<EOleError>([&] { server->Call("Self"); }, "An automation object cannot be encoded",
                         std::chrono::milliseconds(kCallTimeout));
  server->PutProperty("Counter", 3);
  EXPECT_EQ(server->Get("Counter").ToInt(), 3);
}

// An unknown name is refused while opening, so Connected stays false.
TEST_F(MiddlewareTest, UnknownServerNameIsRefusedOnOpen) {
  connection_.SetServerName("No.Such.Server");
  ExpectError<EOleError>([&] { connection_.Open(); }, "Unknown server name: No.Such.Server",
                         std::chrono::milliseconds(kConnectTimeout));
  EXPECT_FALSE(connection_.Connected());
}

// Sleep is asked to take 300 more than the call timeout, so the client gives up first and closes
// the session; the later Get must then fail at once, hence the zero bound.
TEST_F(MiddlewareTest, ACallLongerThanTheTimeoutTimesOutAndCloses) {
  AutomationPtr server = Server();
  ExpectError<ESocketError>([&] { server->Call("Sleep", {kCallTimeout + 300}); }, "Call to Sleep timed out",
                            std::chrono::milliseconds(kCallTimeout));
  EXPECT_FALSE(connection_.Connected());
  ExpectError<ESocketError>([&] { server->Get("Counter"); }, "Not connected", std::chrono::milliseconds(0));
}

// Stopping the daemon ends the session under an AutomationPtr obtained earlier, and the next call
// reports the close instead of hanging.
TEST_F(MiddlewareTest, StoppingTheDaemonClosesTheConnection) {
  AutomationPtr server = Server();
  daemon_.Stop();
  ExpectError<ESocketError>([&] { server->Get("Counter"); }, "Connection closed by the server",
                            std::chrono::milliseconds(kCallTimeout));
  EXPECT_FALSE(connection_.Connected());
}

// The 4096-byte argument makes the request frame larger than the daemon's 1024 limit, so the
// daemon drops the session instead of answering.
TEST_F(MiddlewareTest, ARequestOverTheDaemonsMaximumEndsTheSession) {
  daemon_.SetMaxFrameSize(1024);
  AutomationPtr server = Server();
  ExpectError<ESocketError>([&] { server->Call("Echo", {std::string(4096, 'x'), ""}); },
                            "Connection closed by the server", std::chrono::milliseconds(kCallTimeout));
  EXPECT_FALSE(connection_.Connected());
}

TEST(MiddlewareDownTest, NothingListeningFailsQuickly) {
  // Binding to port 0 lets the kernel choose a free loopback port; sin_port is zero from the
  // value-initialised sockaddr_in. getsockname reads the chosen port back, and closing the socket
  // leaves nothing listening there.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(probe);  // the port is now free and nothing listens on it
  const int port = ntohs(address.sin_port);
  TSocketConnection connection(nullptr);
  Configure(connection, port);
  // Connecting to the freed port is refused outright, so the error must arrive within the connect
  // timeout.
  ExpectError<ESocketError>([&] { connection.SetConnected(true); },
                            "Cannot connect to 127.0.0.1:" + std::to_string(port) + ": ",
                            std::chrono::milliseconds(kConnectTimeout));
  EXPECT_FALSE(connection.Connected());
}


// One scripted server. label names the case in SCOPED_TRACE, behaviour is run by RawServer with
// the accepted socket, and expected is the error text the client must raise.
struct RawCase {
  const char* label;
  RawServer::Behaviour behaviour;
  const char* expected;
};

// Each behaviour first lets the open succeed and reads the call, then misbehaves. Replies built
// with Send are lists of call id, success flag, result and a list of argument changes, each change
// a pair of argument index and new value, as answerOneCall in the next test also shows.
TEST(MiddlewareRawServerTest, EveryBrokenServerEndsInItsErrorWithinTheTimeout) {
  const RawCase cases[] = {
      {"closes mid-call", OpenThenReadCall, "Connection closed by the server"},
      {"random reply 1", [](int fd) { OpenThenReadCall(fd); SendRaw(fd, RandomBytes(1)); },
       "Malformed reply from the server"},
      {"random reply 2", [](int fd) { OpenThenReadCall(fd); SendRaw(fd, RandomBytes(2)); },
       "Malformed reply from the server"},
      {"random reply 3", [](int fd) { OpenThenReadCall(fd); SendRaw(fd, RandomBytes(3)); },
       "Malformed reply from the server"},
      {"frame over the maximum",
       [](int fd) {
         OpenThenReadCall(fd);
         ::send(fd, "\x00\x10\x00\x01", 4, MSG_NOSIGNAL);  // 1 MiB + 1 announced
       },
       "Malformed reply from the server"},
      {"reply to another call",
       [](int fd) {
         // The first call on a session carries id 1, so a reply with id 99 answers no pending
         // call.
         OpenThenReadCall(fd);
         Send(fd, Variant::ArrayOf({99, true, 1, Variant::ArrayOf({})}));
       },
       "Malformed reply from the server"},
      {"changed arguments that are not pairs",
       [](int fd) {
         OpenThenReadCall(fd);
         // The changes list holds bare numbers instead of index/value pairs.
         Send(fd, Variant::ArrayOf({1, true, 1, Variant::ArrayOf({1, 2})}));
       },
       "Malformed reply from the server"},
      {"a change of an argument the call did not have",
       [](int fd) {
         OpenThenReadCall(fd);
         // Index 5 names an argument the one-argument call never had.
         Send(fd, Variant::ArrayOf({1, true, 1, Variant::ArrayOf({Variant::ArrayOf({5, "x"})})}));
       },
       "Malformed reply from the server"},
      {"a reply at the lowest int bound",
       [](int fd) {
         OpenThenReadCall(fd);
         // Sent as raw bytes instead of through Send, so only the label tells what the frame
         // holds.
         SendRaw(fd, Hex("0901000000800000008000"));
       },
       "Malformed reply from the server"},
      {"a good change, then one whose index is text",
       [](int fd) {
         OpenThenReadCall(fd);
         // The first change is valid and the second is not; args[0] staying 1 below shows that
         // none of the changes is applied when any one is bad.
         Send(fd, Variant::ArrayOf(
                      {1, true, 1, Variant::ArrayOf({Variant::ArrayOf({0, "x"}), Variant::ArrayOf({"abc", "x"})})}));
       },
       "Malformed reply from the server"},
      {"a change whose index is a real",
       [](int fd) {
         OpenThenReadCall(fd);
         Send(fd, Variant::ArrayOf({1, true, 1, Variant::ArrayOf({Variant::ArrayOf({0.25, "x"})})}));
       },
       "Malformed reply from the server"},
      {"silent", [](int fd) { OpenThenReadCall(fd); Read(fd); }, "Call to Echo timed out"},
  };
  for (const RawCase& c : cases) {
    SCOPED_TRACE(c.label);
    RawServer server(c.behaviour);
    TSocketConnection connection(nullptr);
    Configure(connection, server.Port());
    // A 1 MiB limit means the size announced in the "frame over the maximum" case exceeds it by
    // exactly one byte.
    connection.SetMaxFrameSize(1024 * 1024);
    connection.SetConnected(true);
    AutomationPtr remote = connection.AppServer().ToObject();
    std::vector<Variant> args{1};
    ExpectError<ESocketError>([&] { remote->Invoke("Echo", args); }, c.expected,
                              std::chrono::milliseconds(kCallTimeout));
    EXPECT_FALSE(connection.Connected());
    // A failed call leaves by-reference arguments as they were, even when part of the reply was
    // well formed.
    EXPECT_EQ(args[0].ToInt(), 1);
    // Closed for good: the next call fails at once instead of waiting on the old session.
    ExpectError<ESocketError>([&] { remote->Call("Echo", {1}); }, "Not connected to the server",
                              std::chrono::milliseconds(0));
  }
}

// Reusing one TSocketConnection for two servers checks that the call counter restarts with each
// session instead of carrying over.
TEST(MiddlewareRawServerTest, CallIdsStartAtOneOnEveryConnection) {
  // Each server answers the open and one call, and keeps that call's id.
  std::int64_t ids[2] = {-1, -1};
  // Returns a behaviour bound by reference to one slot of ids. ids is declared before both
  // RawServer objects, so it outlives the behaviours they hold.
  const auto answerOneCall = [](std::int64_t& id) {
    return [&id](int fd) {
      Read(fd);
      // The open request is answered as id 0, and the first call of the session is then expected
      // to carry id 1.
      Send(fd, Variant::ArrayOf({0, true, Variant(), Variant()}));
      // Element 1 of the decoded call request is its id; echoing it back lets the client accept
      // the reply.
      id = DecodeValue(Read(fd))[1].ToInt64();
      Send(fd, Variant::ArrayOf({id, true, 1, Variant::ArrayOf({})}));
    };
  };
  RawServer first(answerOneCall(ids[0])), second(answerOneCall(ids[1]));
  TSocketConnection connection(nullptr);
  for (const RawServer* server : {&first, &second}) {
    Configure(connection, server->Port());
    connection.SetConnected(true);
    std::vector<Variant> args;
    connection.AppServer().ToObject()->Invoke("Echo", args);
    // Disconnecting before Configure points the same object at the second server.
    connection.SetConnected(false);
  }
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 1);
}

// An open against a server that closes at once, one that never replies (it reads twice and leaves
// the socket open), or one that answers with four random bytes must fail within the connect
// timeout and leave the connection closed.
TEST(MiddlewareRawServerTest, ABrokenServerFailsTheOpenWithinTheConnectTimeout) {
  const RawCase cases[] = {
      {"closes at once", [](int) {}, "Connection closed by the server"},
      {"silent", [](int fd) { Read(fd); Read(fd); }, "Opening Test.Server timed out"},
      {"garbage", [](int fd) { Read(fd); SendRaw(fd, RandomBytes(4)); }, "Malformed reply from the server"},
  };
  for (const RawCase& c : cases) {
    SCOPED_TRACE(c.label);
    RawServer server(c.behaviour);
    TSocketConnection connection(nullptr);
    Configure(connection, server.Port());
    ExpectError<ESocketError>([&] { connection.Open(); }, c.expected, std::chrono::milliseconds(kConnectTimeout));
    EXPECT_FALSE(connection.Connected());
  }
}


// Raw frames written straight to the fixture daemon with ::send skip the client's encoder, so the
// daemon's own decoding is tested, and each frame must end only that socket's session. Afterwards
// the fixture session still reads 7, and a new session gets its own object with 0.
TEST_F(MiddlewareTest, ABrokenRequestEndsOnlyItsOwnSessionWithALoggedReason) {
  AutomationPtr server = Server();
  server->PutProperty("Counter", 7);
  const struct {
    const char* label;
    std::string frame;
    const char* reason;
  } cases[] = {
      {"one element at the lowest int bound", Hex("0000000b0901000000800000008000"),
       "Session closed: request is not a list beginning with a verb"},
      {"whole int range beside an empty dimension",
       Hex("00000012" "0902" "00000080" "ffffff7f" "00000000" "ffffffff"),
       "Session closed: Malformed value: array bounds -2147483648..2147483647"},
      {"unknown tag", Hex("0000000108"), "Session closed: Malformed value: unknown tag 8"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    const int fd = ConnectRaw(port_);
    ::send(fd, cases[i].frame.data(), cases[i].frame.size(), MSG_NOSIGNAL);
    std::string reply;
    // Closed means the daemon shut the socket without sending any reply frame.
    EXPECT_EQ(wire::ReceiveFrame(fd, reply, wire::kDefaultMaxFrameSize, Soon()), wire::FrameStatus::Closed);
    ::close(fd);
    const std::vector<std::string> log = LogOf(i + 1);
    // The log holds one line per ended session, so after case i it must have exactly i + 1
    // entries.
    ASSERT_EQ(log.size(), i + 1);
    // rfind with position 0 is a prefix test: the logged line must start with the reason.
    EXPECT_EQ(log[i].rfind(cases[i].reason, 0), 0u) << log[i];
  }
  EXPECT_EQ(server->Get("Counter").ToInt(), 7);
  TSocketConnection other(nullptr);
  Configure(other, port_);
  EXPECT_EQ(other.AppServer().ToObject()->Get("Counter").ToInt(), 0);
}

// A thrown int carries no message and becomes a fixed text, while a standard exception's what()
// text is passed on; neither closes the connection.
TEST_F(MiddlewareTest, WhateverAMemberThrowsBecomesAFailureReply) {
  AutomationPtr server = Server();
  ExpectError<EOleError>([&] { server->Call("ThrowInt"); }, "The server object raised an unknown exception",
                         std::chrono::milliseconds(kCallTimeout));
  ExpectError<EOleError>([&] { server->Call("ThrowStd"); }, "vector::_M_range_check",
                         std::chrono::milliseconds(kCallTimeout));
  EXPECT_TRUE(connection_.Connected());
  server->PutProperty("Counter", 2);
  EXPECT_EQ(server->Get("Counter").ToInt(), 2);
}

TEST_F(MiddlewareTest, AFactoryThatThrowsFailsTheOpenAndTheDaemonGoesOn) {
  // Factories are registered while the daemon is stopped. Listen then returns a new port, which is
  // why port_ is reassigned and connection_ is configured again further down.
  daemon_.Stop();
  // The factory's exception text is what the client must see in the open's EOleError.
  daemon_.RegisterObject("Throws.Std", []() -> AutomationPtr { throw std::runtime_error("out of licences"); });
  daemon_.RegisterObject("Throws.Int", []() -> AutomationPtr { throw 42; });
  port_ = daemon_.Listen();
  daemon_.Start();
  const struct {
    const char* serverName;
    const char* message;
  } cases[] = {
      {"Throws.Std", "out of licences"},
      {"Throws.Int", "The server object raised an unknown exception"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serverName);
    TSocketConnection connection(nullptr);
    Configure(connection, port_, c.serverName);
    ExpectError<EOleError>([&] { connection.Open(); }, c.message, std::chrono::milliseconds(kConnectTimeout));
    EXPECT_FALSE(connection.Connected());
  }
  // connection_ still points at the old port, so it is reconfigured; a Counter of 0 shows a fresh
  // object from the restarted daemon.
  Configure(connection_, port_);
  EXPECT_EQ(Server()->Get("Counter").ToInt(), 0);
}

// A member that assigns its second argument to its first: the caller must get
// the new value even where the loose comparison calls it equal to the old.
TEST_F(MiddlewareTest, EveryChangeOfAByReferenceArgumentComesBack) {
  // 2^53 + 1 and 2^53 round to the same double, and every other pair differs only in type.
  const struct {
    const char* label;
    Variant before, after;
  } cases[] = {
      {"2^53 + 1 to 2^53", 9007199254740993LL, 9007199254740992LL},
      {"integer to real", 1, 1.0},
      {"narrow to Unicode", "abc", Variant::Unicode("abc")},
      {"-1 to true", -1, true},
      {"real to date", 2.0, Variant::FromDate(2.0)},
  };
  AutomationPtr server = Server();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Variant> args{c.before, c.after};
    server->Invoke("Assign", args);
    EXPECT_EQ(args[0].Type(), c.after.Type());
    EXPECT_TRUE(Identical(args[0], c.after)) << args[0].ToString();
  }
  // The two arrays differ only in the string type two levels down, so a change must also be
  // detected inside nested arrays.
  std::vector<Variant> nested{Variant::ArrayOf({1, Variant::ArrayOf({"a"})}),
                              Variant::ArrayOf({1, Variant::ArrayOf({Variant::Unicode("a")})})};
  server->Invoke("Assign", nested);
  EXPECT_EQ(nested[0][1][0].Type(), VarType::UString);
}

// Grow returns 1000 and sets its argument to "grown". Arguments it adds on the server are not
// appended to the caller's vector, which keeps size 1.
TEST_F(MiddlewareTest, ArgumentsAMemberAddsStayOnTheServer) {
  std::vector<Variant> args{"before"};
  EXPECT_EQ(Server()->Invoke("Grow", args).ToInt(), 1000);
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(args[0].ToString(), "grown");
}

}  // namespace
}  // namespace qv
