#pragma once
// The program ReportCounterS run by a test: as a tool whose status and
// output are kept, or as a daemon serving a folder on a free port.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace appserver::server::test {

// Runs the program with the arguments; its exit status and what it wrote.
struct Outcome {
  int status = -1;
  std::string output;
};

// Runs a shell command line; its exit status and what it wrote.
inline Outcome RunCommand(const std::string& command) {
  Outcome outcome;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
  const int status = pipe ? ::pclose(pipe) : -1;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

inline Outcome RunProgram(std::vector<std::string> args) {
  args.insert(args.begin(), PQLR_REPORT_COUNTER_PROGRAM);
  std::string command;
  for (const std::string& arg : args) command += "'" + arg + "' ";
  return RunCommand(command);
}

// The daemon program serving the folder on a free port of the address until
// the test ends.
class RunningDaemon {
 public:
  explicit RunningDaemon(const std::string& folder, const std::string& address = "127.0.0.1") {
    int output[2];
    EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);  // stderr, dup2-ed, stays open across exec
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(output[1], STDERR_FILENO);
      ::execl(PQLR_REPORT_COUNTER_PROGRAM, PQLR_REPORT_COUNTER_PROGRAM, "--folder", folder.c_str(), "serve",
              "--address", address.c_str(), "--port", "0", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(output[1]);
    log_ = ::fdopen(output[0], "r");
    char line[512] = {};
    if (log_ && std::fgets(line, sizeof line, log_)) {
      const std::string text = line;  // "ReportCounterS: serving … on <address>:<port>"
      port_ = std::atoi(text.substr(text.rfind(':') + 1).c_str());
    }
    // What the daemon logs later is read and dropped, so it never waits on a full pipe.
    if (log_) drain_ = std::thread([log = log_] {
        while (std::fgetc(log) != EOF) {
        }
      });
  }
  ~RunningDaemon() {
    if (pid_ > 0 && status_ < 0) Stop();
    if (drain_.joinable()) drain_.join();  // ends with the daemon's end of the pipe
    if (log_) std::fclose(log_);
  }
  int Port() const { return port_; }
  // Stops the daemon with the signal (SIGTERM, or SIGKILL to cut it off
  // wherever it is); its exit status, 128 + the signal when it was killed.
  int Stop(int signal = SIGTERM) {
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  FILE* log_ = nullptr;
  int port_ = 0;
  int status_ = -1;
  std::thread drain_;
};

}  // namespace appserver::server::test
