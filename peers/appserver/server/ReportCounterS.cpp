// ReportCounterS: the application server's job service as a daemon, and the
// tool that prepares its databases and looks after its jobs.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "jobs/JobSchema.h"
#include "jobs/JobStore.h"
#include "platform/automation/ServerDaemon.h"
#include "platform/core/DateFormat.h"
#include "platform/core/Exception.h"
#include "server/JobService.h"
#include "server/ServerSettings.h"
#include "server/ServiceFactory.h"

namespace {

using namespace appserver;
using namespace appserver::server;

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

const char* const kUsage = R"(usage: ReportCounterS [--folder DIR] COMMAND [ARGS]

The application server's job service "ReportCounterS.dmReportCounter".

commands:
  serve [--address A] [--port N]   serve clients until SIGINT or SIGTERM, logging to
                                   standard error (address 127.0.0.1, port from
                                   OrvaneS.ini, 211 when it names none; 0 picks a
                                   free port)
  init                             create or upgrade the job store and the company
                                   database
  jobs [--state S] [--user U] [--limit N]
                                   list jobs, oldest first (S: queued, scheduled,
                                   running, done, failed, cancelled)
  cancel JOB                       cancel a queued or scheduled job

--folder DIR  the server's installation folder (holding OrvaneS.ini); by default
              the one the registry names (ServerPath)

exit status: 0 done, 1 failed, 2 bad usage
)";

struct Arguments {
  std::optional<std::string> folder;
  std::string command;
  std::vector<std::string> rest;
};

[[noreturn]] void BadUsage(const std::string& why) {
  std::fprintf(stderr, "ReportCounterS: %s\n\n%s", why.c_str(), kUsage);
  std::exit(kBadUsage);
}

Arguments Parse(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (arguments.command.empty() && arg == "--folder") {
      if (++i == argc) BadUsage("--folder needs a folder");
      arguments.folder = argv[i];
    } else if (arguments.command.empty()) {
      arguments.command = arg;
    } else {
      arguments.rest.push_back(arg);
    }
  }
  if (arguments.command.empty()) BadUsage("no command given");
  return arguments;
}

// The value after option name in rest, when there.
std::optional<std::string> Option(const std::vector<std::string>& rest, const std::string& name) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != name) continue;
    if (i + 1 == rest.size()) BadUsage(name + " needs a value");
    return rest[i + 1];
  }
  return std::nullopt;
}

int Number(const std::string& text, const std::string& what, int lowest = 1, int highest = 1 << 30) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used == text.size() && value >= lowest && value <= highest) return value;
  } catch (const std::exception&) {
  }
  BadUsage(what + " must be a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
           ", not '" + text + "'");
}

int Serve(const ServerSettings& settings, const std::vector<std::string>& rest) {
  const std::string address = Option(rest, "--address").value_or("127.0.0.1");
  const auto port = Option(rest, "--port");
  PrepareDatabases(settings);
  // Blocked before any thread starts, so every thread leaves them to sigwait.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  qv::ServerDaemon daemon;
  daemon.RegisterObject(kJobServiceProgID, [settings] { return MakeJobService(settings); });
  const int bound = daemon.Listen(address, port ? Number(*port, "--port", 0, 65535) : settings.Port);
  daemon.Start();
  std::fprintf(stderr, "ReportCounterS: serving %s on %s:%d\n", kJobServiceProgID, address.c_str(), bound);
  int signal = 0;
  sigwait(&stop, &signal);
  std::fprintf(stderr, "ReportCounterS: stopping\n");
  daemon.Stop();
  return 0;
}

int ListJobs(const ServerSettings& settings, const std::vector<std::string>& rest) {
  jobs::JobFilter filter;
  if (auto state = Option(rest, "--state")) {
    filter.State = jobs::StateNamed(*state);
    if (!filter.State) BadUsage("unknown job state '" + *state + "'");
  }
  filter.User = Option(rest, "--user");
  if (auto limit = Option(rest, "--limit")) filter.Limit = Number(*limit, "--limit");
  jobs::JobStore store(settings.Jobs.Open(jobs::JobSchema()));
  for (const jobs::Job& job : store.List(filter))
    std::printf("%s  %-9s  %-10s  %-10s  %s\n", job.Number.c_str(), std::string(jobs::StateName(job.State)).c_str(),
                job.User.c_str(), job.Program.c_str(), qv::FormatDateTime("yyyy-mm-dd hh:nn:ss", job.Created).c_str());
  return 0;
}

int Cancel(const ServerSettings& settings, const std::vector<std::string>& rest) {
  if (rest.size() != 1) BadUsage("cancel takes one job number");
  jobs::JobStore store(settings.Jobs.Open(jobs::JobSchema()));
  if (const std::string error = store.Cancel(rest[0]); !error.empty()) {
    std::fprintf(stderr, "ReportCounterS: %s\n", error.c_str());
    return kFailed;
  }
  std::printf("job %s cancelled\n", rest[0].c_str());
  return 0;
}

int Run(const Arguments& arguments) {
  const ServerSettings settings =
      arguments.folder ? ServerSettings::InFolder(*arguments.folder) : ServerSettings::Installed();
  if (arguments.command == "serve") return Serve(settings, arguments.rest);
  if (arguments.command == "jobs") return ListJobs(settings, arguments.rest);
  if (arguments.command == "cancel") return Cancel(settings, arguments.rest);
  if (arguments.command == "init") {
    if (!arguments.rest.empty()) BadUsage("init takes no arguments");
    PrepareDatabases(settings);
    std::printf("databases ready below %s\n", settings.Folder.c_str());
    return 0;
  }
  BadUsage("unknown command '" + arguments.command + "'");
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments arguments = Parse(argc, argv);
  try {
    return Run(arguments);
  } catch (const qv::Exception& error) {
    std::fprintf(stderr, "ReportCounterS: %s\n", error.Message().c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ReportCounterS: %s\n", error.what());
  }
  return kFailed;
}
