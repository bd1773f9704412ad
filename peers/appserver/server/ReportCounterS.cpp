// ReportCounterS: the application server's job service as a daemon, and the
// tool that prepares its databases and looks after its jobs.

#include <signal.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/JobSchema.h"
#include "jobs/JobStore.h"
#include "platform/automation/ServerDaemon.h"
#include "platform/core/DateFormat.h"
#include "platform/core/Exception.h"
#include "server/CompanySchema.h"
#include "server/JobService.h"
#include "server/ServerSettings.h"
#include "server/ServiceFactory.h"

namespace {

using namespace appserver;
using namespace appserver::server;

// The exit statuses the usage text lists; success returns 0 directly.
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// Printed whole on --help to standard output, and after every bad-usage message to standard error.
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
  load-demo FILE                   create or upgrade the databases, then run the SQL
                                   of FILE (as make-demo-data writes it; - for
                                   standard input) into the company database in
                                   one transaction: all of it or, on the first
                                   failing statement, nothing

--folder DIR  the server's installation folder (holding OrvaneS.ini); by default
              the one the registry names (ServerPath)

exit status: 0 done, 1 failed, 2 bad usage
)";

// The command line split at the first word that is not --folder: the folder can only come before
// the command, and every later argument, even another --folder, goes into rest for the command to
// read.
struct Arguments {
  std::optional<std::string> folder;
  std::string command;
  std::vector<std::string> rest;
};

// Ends the process with status 2 through std::exit, so callers need no return after it, and their
// local objects are not destroyed.
[[noreturn]] void BadUsage(const std::string& why) {
  std::fprintf(stderr, "ReportCounterS: %s\n\n%s", why.c_str(), kUsage);
  std::exit(kBadUsage);
}

Arguments Parse(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Honoured anywhere, even after the command, and exits with 0 before any later argument is
    // looked at.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (arguments.command.empty() && arg == "--folder") {
      // A trailing --folder has no value to take.
      if (++i == argc) BadUsage("--folder needs a folder");
      arguments.folder = argv[i];
    } else if (arguments.command.empty()) {
      arguments.command = arg;
    } else {
      arguments.rest.push_back(arg);
    }
  }
  // Also reached when only --folder DIR was given.
  if (arguments.command.empty()) BadUsage("no command given");
  return arguments;
}

// The value after option name in rest, when there.
std::optional<std::string> Option(const std::vector<std::string>& rest, const std::string& name) {
  // Only the first occurrence counts, and the next word is taken as its value even when it is an
  // option itself, so "--user --limit" gives the user "--limit".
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
    // std::stoi throws for text with no leading number or beyond int, and used must cover the
    // whole text, so "12x" (2 of 3 characters used) is refused like a value outside lowest to
    // highest; highest defaults to 1 << 30, that is 1073741824.
    const int value = std::stoi(text, &used);
    if (used == text.size() && value >= lowest && value <= highest) return value;
  } catch (const std::exception&) {
  }
  // Every refusal ends here, and BadUsage does not return, so the function needs no return after
  // it.
  BadUsage(what + " must be a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
           ", not '" + text + "'");
}

int Serve(const ServerSettings& settings, const std::vector<std::string>& rest) {
  const std::string address = Option(rest, "--address").value_or("127.0.0.1");
  const auto port = Option(rest, "--port");
  // The databases are created or upgraded before listening, so a database that cannot be prepared
  // stops the daemon before it accepts any client.
  PrepareDatabases(settings);
  // Blocked before any thread starts, so every thread leaves them to sigwait.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  qv::ServerDaemon daemon;
  // The lambda holds its own copy of the settings, and each session gets a new JobService with its
  // own two connections.
  daemon.RegisterObject(kJobServiceProgID, [settings] { return MakeJobService(settings); });
  // --port takes 0 to 65535, with 0 asking for a free port; without it the port of OrvaneS.ini is
  // used. Listen answers the port actually bound, which the log line reports.
  const int bound = daemon.Listen(address, port ? Number(*port, "--port", 0, 65535) : settings.Port);
  daemon.Start();
  std::fprintf(stderr, "ReportCounterS: serving %s on %s:%d\n", kJobServiceProgID, address.c_str(), bound);
  int signal = 0;
  // The main thread waits here until SIGINT or SIGTERM; because both are blocked, their default
  // action of ending the process never runs, and Stop is reached.
  sigwait(&stop, &signal);
  std::fprintf(stderr, "ReportCounterS: stopping\n");
  daemon.Stop();
  return 0;
}

int ListJobs(const ServerSettings& settings, const std::vector<std::string>& rest) {
  jobs::JobFilter filter;
  if (auto state = Option(rest, "--state")) {
    filter.State = jobs::StateNamed(*state);
    // An unknown state name is bad usage; without --state the filter keeps its default State.
    if (!filter.State) BadUsage("unknown job state '" + *state + "'");
  }
  filter.User = Option(rest, "--user");
  // Number's default lowest is 1, so a limit of 0 is refused.
  if (auto limit = Option(rest, "--limit")) filter.Limit = Number(*limit, "--limit");
  // Opening the store also brings its schema up to date, so listing jobs in a fresh folder creates
  // the job store.
  jobs::JobStore store(OpenJobStore(settings));
  // Columns are separated by two blanks, the state padded to 9 characters and user and program to
  // 10; longer values push the later columns right.
  for (const jobs::Job& job : store.List(filter))
    std::printf("%s  %-9s  %-10s  %-10s  %s\n", job.Number.c_str(), std::string(jobs::StateName(job.State)).c_str(),
                job.User.c_str(), job.Program.c_str(), qv::FormatDateTime("yyyy-mm-dd hh:nn:ss", job.Created).c_str());
  return 0;
}

int Cancel(const ServerSettings& settings, const std::vector<std::string>& rest) {
  if (rest.size() != 1) BadUsage("cancel takes one job number");
  jobs::JobStore store(OpenJobStore(settings));
  // Cancel answers "" on success, otherwise the reason, which is printed and turned into status 1.
  if (const std::string error = store.Cancel(rest[0]); !error.empty()) {
    std::fprintf(stderr, "ReportCounterS: %s\n", error.c_str());
    return kFailed;
  }
  std::printf("job %s cancelled\n", rest[0].c_str());
  return 0;
}

// One statement of a trusted SQL file, without its semicolon.
struct Statement {
  // A view into the string ReadAll returned, valid only while that string lives; Load keeps it for
  // the whole run.
  std::string_view Text;
  int Line = 0;  // where it starts, from 1
};

std::string ReadAll(const std::string& file) {
  // "-" reads standard input to its end; files are opened in binary so their bytes reach the
  // splitter unchanged.
  if (file == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file);
  std::string text(std::istreambuf_iterator<char>(in), {});
  // Only bad() marks a failed read; reaching the end of the file alone does not set it.
  if (in.bad()) throw std::runtime_error("cannot read " + file);
  return text;
}

// The statements of sql, split at the semicolons outside quoted texts ('…'
// with '' inside), quoted names ("…") and comments (-- to the end of the
// line, /* … */); statements of nothing but comments are left out. This is
// the portable SQL that make-demo-data writes: dollar quotes and backslash
// escapes are not understood. Raises when the text ends inside a quote or a
// comment, which would otherwise swallow the statements after it.
std::vector<Statement> SplitStatements(std::string_view sql) {
  std::vector<Statement> statements;
  // npos while only blanks and comments have been seen since the last semicolon; a semicolon then
  // yields nothing, so ";;" and statements of nothing but comments are dropped.
  std::size_t code = std::string_view::npos;  // the current statement's first character
  int line = 1, codeLine = 0;
  // Finds end from from, adds the newlines it passes to line, and returns the index of the end's
  // last character, so the loop's ++i resumes just after it. Only a line comment may run to the
  // end of the text. The message names line before the count, where the quote or comment began.
  auto skipTo = [&](std::size_t from, std::string_view end, const char* what) {
    const std::size_t found = sql.find(end, from);
    if (found == std::string_view::npos && end != "\n")
      throw std::runtime_error("the SQL ends inside " + std::string(what) + " begun on line " + std::to_string(line));
    const std::size_t last = found == std::string_view::npos ? sql.size() - 1 : found + end.size() - 1;
    // For "--" the newline itself lies inside from to last and is counted here, and the continue
    // skips the loop's own '\n' branch, so it is not counted twice.
    for (std::size_t i = from; i <= last && i < sql.size(); ++i) line += sql[i] == '\n';
    return last;
  };
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    // Comments are tested before a statement's start is taken, so a comment in front of a
    // statement stays out of its text, while one after its code has begun stays in.
    if (c == '-' && next == '-') {
      i = skipTo(i, "\n", "a comment");
      continue;
    }
    if (c == '/' && next == '*') {
      i = skipTo(i + 2, "*/", "a comment");
      continue;
    }
    if (c == ';') {
      // The text runs from code up to, not including, the semicolon.
      if (code != std::string_view::npos) statements.push_back({sql.substr(code, i - code), codeLine});
      code = std::string_view::npos;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c)) && code == std::string_view::npos) {
      code = i;
      codeLine = line;
    }
    // The search starts after the opening quote. A doubled '' inside a text closes it and at once
    // opens a new one, so it needs no case of its own.
    if (c == '\'') i = skipTo(i + 1, "'", "a quoted text");
    else if (c == '"') i = skipTo(i + 1, "\"", "a quoted name");
    else if (c == '\n') ++line;
  }
  // The last statement may end without a semicolon and then runs to the end of the text.
  if (code != std::string_view::npos) statements.push_back({sql.substr(code), codeLine});
  return statements;
}

// The statement's first word in upper case.
std::string FirstWord(std::string_view statement) {
  std::string word;
  for (char c : statement) {
    // Statement texts start at a non-blank, so there are no blanks to skip. Stopping at the first
    // non-letter makes "BEGIN TRANSACTION" and "BEGIN" both give "BEGIN", while a statement
    // opening with "(" gives "", which matches no keyword and is executed.
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return word;
}

// The file's own BEGIN and COMMIT are not run, since the whole file runs in
// the tool's one transaction; anything else that ends or splits a
// transaction would break all or nothing, so it is refused.
bool ControlsTransaction(const std::string& word) {
  return word == "ROLLBACK" || word == "SAVEPOINT" || word == "RELEASE" || word == "ABORT";
}

// Progress is reported after every 5000th statement, e.g. after 5000 and 10000 of 12000, and not
// at the end.
constexpr std::size_t kProgressEvery = 5000;

// Runs the statements into the company database; raises naming the first
// one that fails.
std::size_t Load(const ServerSettings& settings, const std::string& file) {
  // The file is read and split before any database is opened, so an unreadable file, or one ending
  // inside a quote, fails without touching them.
  const std::string sql = ReadAll(file);
  const std::vector<Statement> statements = SplitStatements(sql);
  PrepareDatabases(settings);
  const auto company = OpenCompany(settings);
  // One transaction, not RunInTransaction: a conflict with another writer
  // fails the load instead of running a long file again.
  storage::Transaction transaction(*company);
  // Set by BEGIN or START and cleared by COMMIT or END; a second BEGIN before a COMMIT only moves
  // it to the later statement.
  const Statement* opened = nullptr;  // the file's BEGIN not yet committed
  for (std::size_t n = 1; n <= statements.size(); ++n) {
    const Statement& statement = statements[n - 1];
    const std::string where = "statement " + std::to_string(n) + " (line " + std::to_string(statement.Line) + ")";
    const std::string word = FirstWord(statement.Text);
    // Raised before anything of this statement runs, and the throw leaves the transaction
    // uncommitted.
    if (ControlsTransaction(word)) throw std::runtime_error(where + ": " + word + " would break the one transaction");
    if (word == "BEGIN" || word == "START") {
      opened = &statement;
    } else if (word == "COMMIT" || word == "END") {
      opened = nullptr;
    } else {
      try {
        // Only qv::Exception is reworded, with the statement number and line in front; other
        // exceptions pass through as they are.
        company->Execute(statement.Text);
      } catch (const qv::Exception& error) {
        throw std::runtime_error(where + ": " + error.Message());
      }
    }
    if (n % kProgressEvery == 0)
      std::fprintf(stderr, "ReportCounterS: %zu of %zu statements run\n", n, statements.size());
  }
  // A file cut short after a statement would otherwise load in part.
  if (opened)
    throw std::runtime_error("the transaction begun on line " + std::to_string(opened->Line) +
                             " is never committed: the file is cut short");
  // Reached only when every statement ran and no BEGIN is left open; any throw above skips it.
  transaction.Commit();
  // The count includes the BEGIN and COMMIT statements that were skipped.
  return statements.size();
}

int LoadDemo(const ServerSettings& settings, const std::vector<std::string>& rest) {
  if (rest.size() != 1) BadUsage("load-demo takes one file (- for standard input)");
  const std::string& file = rest[0];
  // Used in both the success and the failure message.
  const std::string name = file == "-" ? "standard input" : file;
  std::string failure;
  try {
    const std::size_t count = Load(settings, file);
    std::printf("%zu statements of %s loaded into the company database\n", count, name.c_str());
    return 0;
  } catch (const qv::Exception& error) {
    failure = error.Message();
  } catch (const std::exception& error) {
    failure = error.what();
  }
  // The same ending is printed for every failure, including those raised before the transaction
  // was opened.
  std::fprintf(stderr, "ReportCounterS: %s: %s; nothing was loaded\n", name.c_str(), failure.c_str());
  return kFailed;
}

int Run(const Arguments& arguments) {
  // --folder replaces the registry lookup, so the tool also works without a registered
  // installation.
  const ServerSettings settings =
      arguments.folder ? ServerSettings::InFolder(*arguments.folder) : ServerSettings::Installed();
  if (arguments.command == "serve") return Serve(settings, arguments.rest);
  if (arguments.command == "jobs") return ListJobs(settings, arguments.rest);
  if (arguments.command == "cancel") return Cancel(settings, arguments.rest);
  if (arguments.command == "load-demo") return LoadDemo(settings, arguments.rest);
  if (arguments.command == "init") {
    if (!arguments.rest.empty()) BadUsage("init takes no arguments");
    PrepareDatabases(settings);
    std::printf("databases ready below %s\n", settings.Folder.c_str());
    return 0;
  }
  // Any other word ends here; an option before the command other than --folder becomes the
  // command, so "--port 5 serve" is refused as the unknown command '--port'.
  BadUsage("unknown command '" + arguments.command + "'");
}

}  // namespace

int main(int argc, char** argv) {
  // Parse stays outside the try, since its refusals end the process themselves through BadUsage.
  const Arguments arguments = Parse(argc, argv);
  try {
    // A command's errors, qv's or the standard library's, are printed after the program name and
    // give status 1; BadUsage inside a command still exits with 2.
    return Run(arguments);
  } catch (const qv::Exception& error) {
    std::fprintf(stderr, "ReportCounterS: %s\n", error.Message().c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ReportCounterS: %s\n", error.what());
  }
  return kFailed;
}
