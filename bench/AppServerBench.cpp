// The application server's job service under load, on SQLite and on
// PostgreSQL (PQLR_TEST_POSTGRES, see scripts/postgres):
//   1. job submissions: 16 clients calling "Request" over loopback TCP on a
//      ServerDaemon, beside the same JobStore::Enqueue from 16 threads in one
//      process (one connection each, no network, no request check);
//   2. scheme delivery: 10,000 schemes of one user delivered to a
//      TClientDataSet through LoadTable and the provider "pvdConSave", in the
//      process and over the daemon.
// A wrong answer to a request fails the run (exit 1); missed targets are
// printed, not failed. PostgreSQL's figures are durable only on a server
// that syncs: eval "$(scripts/postgres start --durable)".
//
//   bench_appserver [seconds per submission run, default 3]

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "jobs/JobSchema.h"
#include "jobs/JobStore.h"
#include "peers/appserver/service/RequestFixture.h"
#include "platform/automation/ServerDaemon.h"
#include "platform/automation/SocketConnection.h"
#include "platform/core/Exception.h"
#include "platform/data/ClientDataSet.h"
#include "server/CompanySchema.h"
#include "server/JobService.h"
#include "server/ServerSettings.h"
#include "server/ServiceFactory.h"
#include "storage/Database.h"

namespace {

using namespace appserver;
using Clock = std::chrono::steady_clock;
using qv::Variant;

constexpr int kClients = 16;
constexpr int kSchemes = 10000;
constexpr int kDeliveryRuns = 7;
constexpr int kRounds = 2;
constexpr double kRatioTarget = 0.5;
constexpr double kPostgreSQLTarget = 2000;
constexpr double kDeliveryTargetMs = 50;
const char* const kUser = "U01";  // the user of QueueRequest()
const char* const kProgram = "PQLR52";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench_appserver.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string Path() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

// A schema of its own on the PostgreSQL server, dropped afterwards.
class PostgreSQLSchema {
 public:
  PostgreSQLSchema(const std::string& server, const std::string& label)
      : admin_(storage::Database::OpenPostgreSQL(server)) {
    // Names cannot be bound as values; this one is made up here.
    name_ = "bench_" + label + "_" + std::to_string(getpid());
    admin_->Execute("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
    admin_->Execute("CREATE SCHEMA " + name_);
    connection_ = server + " options='-csearch_path=" + name_ + "'";
  }
  ~PostgreSQLSchema() {
    try {
      admin_->Execute("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
    } catch (const qv::Exception& error) {
      std::fprintf(stderr, "cannot drop schema %s: %s\n", name_.c_str(), error.Message().c_str());
    }
  }
  const std::string& Connection() const { return connection_; }

 private:
  std::unique_ptr<storage::Database> admin_;
  std::string name_;
  std::string connection_;
};

// The company database gets a schema of its own: in one schema both stores
// would share one schema_version table, and the second to open refuses the
// other's version as newer than its own. Requests never read the company
// database, so this does not touch the submission figures.
server::ServerSettings PostgreSQLSettings(const std::string& folder, const std::string& jobs,
                                          const std::string& company) {
  server::ServerSettings settings;
  settings.Folder = folder;
  settings.Port = 0;
  settings.Jobs = {storage::Engine::PostgreSQL, "", jobs};
  settings.Company = {storage::Engine::PostgreSQL, "", company};
  return settings;
}

// A daemon on a free loopback port serving job service objects.
struct Daemon {
  explicit Daemon(const server::ServerSettings& settings) {
    server::PrepareDatabases(settings);
    daemon.RegisterObject(server::kJobServiceProgID, [settings] { return server::MakeJobService(settings); });
    daemon.SetLog([this](const std::string& line) {
      std::lock_guard lock(mutex);
      if (log.size() < 5) log.push_back(line);
    });
    port = daemon.Listen();
    daemon.Start();
  }
  ~Daemon() {
    daemon.Stop();
    for (const std::string& line : log) std::fprintf(stderr, "daemon: %s\n", line.c_str());
  }
  std::unique_ptr<qv::TSocketConnection> Connect() const {
    auto connection = std::make_unique<qv::TSocketConnection>(nullptr);
    connection->SetPort(port);
    connection->SetServerName(server::kJobServiceProgID);
    connection->SetCallTimeout(60000);
    connection->SetConnected(true);
    return connection;
  }

  qv::ServerDaemon daemon;
  int port = 0;
  std::mutex mutex;
  std::vector<std::string> log;
};

struct Rate {
  long long jobs = 0;
  long long wrong = 0;
  double seconds = 0;
  std::string firstWrong;
  long long stored = -1;  // jobs found in the store afterwards
  double PerSecond() const { return seconds > 0 ? jobs / seconds : 0; }
};

// Runs `work` on threadCount threads, each prepared first by `prepare(i)` and
// then started together, for `seconds`; work answers true for a good answer.
// A worker that throws stops counting and its error is counted as wrong.
template <class Prepared>
Rate RunConcurrently(int threadCount, double seconds, const std::function<Prepared(int)>& prepare,
                     const std::function<bool(Prepared&, std::string& why)>& work) {
  std::vector<Prepared> prepared;
  for (int i = 0; i < threadCount; ++i) prepared.push_back(prepare(i));
  std::atomic<bool> go{false}, stop{false};
  std::atomic<long long> good{0}, bad{0};
  std::mutex whyMutex;
  std::string firstWrong;
  auto noteWrong = [&](const std::string& why) {
    ++bad;
    std::lock_guard lock(whyMutex);
    if (firstWrong.empty()) firstWrong = why;
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < threadCount; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      try {
        while (!stop) {
          std::string why;
          if (work(prepared[i], why))
            ++good;
          else
            noteWrong(why);
        }
      } catch (const std::exception& error) {
        noteWrong(error.what());
      }
    });
  const auto start = Clock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (std::thread& thread : threads) thread.join();
  // Calls under way when the time is up finish and count; so does their time.
  Rate rate;
  rate.seconds = Seconds(Clock::now() - start);
  rate.jobs = good;
  rate.wrong = bad;
  rate.firstWrong = firstWrong;
  return rate;
}

std::string Describe(const qv::Exception& error) { return std::string(error.ClassName()) + ": " + error.Message(); }

// Submissions over the daemon: each client one connection, one session.
Rate DaemonSubmissions(const server::ServerSettings& settings, double seconds) {
  Daemon daemon(settings);
  struct Client {
    std::unique_ptr<qv::TSocketConnection> connection;
    qv::AutomationPtr server;
    std::vector<Variant> args;
  };
  return RunConcurrently<std::shared_ptr<Client>>(
      kClients, seconds,
      [&](int) {
        auto client = std::make_shared<Client>();
        client->connection = daemon.Connect();
        client->server = client->connection->AppServer().ToObject();
        client->args = {service::test::QueueRequest()};
        return client;
      },
      [](std::shared_ptr<Client>& client, std::string& why) {
        try {
          std::vector<Variant> args = client->args;
          const Variant answer = client->server->Invoke("Request", args);
          if (answer.IsText() && answer.ToString().size() == 8 && answer.ToString() != "ERROR") return true;
          why = "answer '" + (answer.IsText() ? answer.ToString() : std::string("(not text)")) + "': " +
                client->server->Call("ErrorDescript").ToString();
        } catch (const qv::Exception& error) {
          why = Describe(error);
          if (!client->connection->Connected()) throw std::runtime_error(why + " (connection lost)");
        }
        return false;
      });
}

// The same storing in one process: JobStore::Enqueue on a connection per
// thread, with the same request, user and program and the same durability.
Rate DirectEnqueues(const server::StoreLocation& location, int threads, double seconds) {
  location.Open(jobs::JobSchema());  // the schema, once, before the threads
  const Variant request = service::test::QueueRequest();
  return RunConcurrently<std::shared_ptr<jobs::JobStore>>(
      threads, seconds, [&](int) { return std::make_shared<jobs::JobStore>(location.Open(jobs::JobSchema())); },
      [&](std::shared_ptr<jobs::JobStore>& store, std::string& why) {
        try {
          if (store->Enqueue(request, kUser, kProgram, "").size() == 8) return true;
          why = "a job number not 8 characters long";
        } catch (const qv::Exception& error) {
          why = Describe(error);
        }
        return false;
      });
}

// ---- scheme delivery ----

void StoreSchemes(const server::StoreLocation& location) {
  auto db = location.Open(jobs::JobSchema());
  // One transaction: the figure is about delivering them, not storing them.
  storage::Transaction transaction(*db);
  for (int i = 0; i < kSchemes; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "方案%05d", i);
    db->Execute(
        "INSERT INTO condition_scheme (ncondition, creator, programme, scondition, vcondition, create_date) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {Variant::Unicode(name), kUser, kProgram, "cbo01;sp02;sp03;edYear;edMonth",
         Variant::Unicode("1;C001\x01成品;A001~Z999;2025;03"), "20250314"});
  }
  transaction.Commit();
}

struct Delivery {
  double bestMs = 1e300;
  // The splits of the best run.
  double loadTableMs = 0, openMs = 0;
  // The provider's answer alone (AS_GetRecords called directly), and the
  // provider's SELECT alone on a connection of its own; best of runs.
  double recordsMs = 1e300, selectMs = 1e300;
  // The engine's own work on the same rows, one row out (no values made).
  double scanMs = 1e300;
  int records = 0;
};

// Best of kDeliveryRuns: LoadTable on the session, then a client data set
// with provider "pvdConSave" opened on it. `prepare` points the data set at
// the session; `session` is the object LoadTable is called on.
Delivery DeliverSchemes(const server::StoreLocation& location, qv::AutomationPtr session,
                        const std::function<void(qv::TClientDataSet&)>& prepare) {
  Delivery delivery;
  auto db = location.Open();
  for (int run = 0; run < kDeliveryRuns; ++run) {
    const auto start = Clock::now();
    session->Call("LoadTable", {Variant::ArrayOf({kUser, kProgram})});
    const auto loaded = Clock::now();
    qv::TClientDataSet data(nullptr);
    prepare(data);
    data.SetProviderName("pvdConSave");
    data.Open();
    const auto opened = Clock::now();
    delivery.records = data.RecordCount();
    if (Millis(opened - start) < delivery.bestMs) {
      delivery.bestMs = Millis(opened - start);
      delivery.loadTableMs = Millis(loaded - start);
      delivery.openMs = Millis(opened - loaded);
    }
    const auto asked = Clock::now();
    const Variant answer = session->Call("AS_GetRecords", {"pvdConSave"});
    delivery.recordsMs = std::min(delivery.recordsMs, Millis(Clock::now() - asked));
    if (answer.DimCount() != 1) throw std::runtime_error("AS_GetRecords answered no [names, rows] pair");
    const auto selected = Clock::now();
    const storage::QueryResult rows =
        db->Query("SELECT ncondition, creator, programme, scondition, vcondition, create_date "
                  "FROM condition_scheme WHERE creator = ? AND programme = ? ORDER BY ncondition",
                  {kUser, kProgram});
    delivery.selectMs = std::min(delivery.selectMs, Millis(Clock::now() - selected));
    if (rows.Rows.size() != static_cast<std::size_t>(kSchemes)) throw std::runtime_error("the SELECT missed schemes");
    const auto scanned = Clock::now();
    db->Query("SELECT COUNT(*), SUM(LENGTH(ncondition) + LENGTH(creator) + LENGTH(programme) + LENGTH(scondition) + "
              "LENGTH(vcondition) + LENGTH(create_date)) FROM (SELECT * FROM condition_scheme WHERE creator = ? AND "
              "programme = ? ORDER BY ncondition) AS ordered",
              {kUser, kProgram});
    delivery.scanMs = std::min(delivery.scanMs, Millis(Clock::now() - scanned));
  }
  return delivery;
}

long long StoredJobs(const server::StoreLocation& location) {
  return location.Open()->QueryValue("SELECT COUNT(*) FROM job").ToInt64();
}

// What a commit waits for, read back from the store itself.
std::string Durability(const server::StoreLocation& location) {
  auto db = location.Open();
  auto setting = [&](const char* sql) { return db->QueryValue(sql).ToString(); };
  if (db->Kind() == storage::Engine::SQLite)
    return "journal_mode=" + setting("PRAGMA journal_mode") + " synchronous=" + setting("PRAGMA synchronous") +
           " (2 = FULL)";
  return "fsync=" + setting("SHOW fsync") + " synchronous_commit=" + setting("SHOW synchronous_commit");
}

struct EngineFigures {
  std::string engine;
  bool measured = false;
  std::string why;  // when not measured
  std::vector<Rate> daemonRounds, directRounds;
  Rate single;
  std::string durability;  // as the store reports it
  Delivery inProcess, overDaemon;
  double storeMs = 0;
};

EngineFigures Measure(const std::string& engine, const std::function<server::ServerSettings(const char* label)>& make,
                      double seconds) {
  EngineFigures figures;
  figures.engine = engine;
  figures.measured = true;
  // Commits wait for the disk, whose latency drifts with whatever else the
  // machine writes: the direct and the daemon runs alternate, and each kind
  // keeps its best round.
  for (int round = 1; round <= kRounds; ++round) {
    {
      const server::ServerSettings settings = make("direct");
      std::fprintf(stderr, "%s round %d: %d threads enqueueing directly for %.1f s...\n", engine.c_str(), round,
                   kClients, seconds);
      Rate direct = DirectEnqueues(settings.Jobs, kClients, seconds);
      direct.stored = StoredJobs(settings.Jobs);
      if (round == 1) {
        std::fprintf(stderr, "%s: 1 thread enqueueing directly for %.1f s...\n", engine.c_str(), seconds);
        figures.single = DirectEnqueues(settings.Jobs, 1, seconds);
        figures.durability = Durability(settings.Jobs);
      }
      figures.directRounds.push_back(direct);
    }
    {
      const server::ServerSettings settings = make("daemon");
      std::fprintf(stderr, "%s round %d: %d clients submitting over the daemon for %.1f s...\n", engine.c_str(),
                   round, kClients, seconds);
      Rate daemon = DaemonSubmissions(settings, seconds);
      daemon.stored = StoredJobs(settings.Jobs);
      figures.daemonRounds.push_back(daemon);
    }
  }
  {
    const server::ServerSettings settings = make("schemes");
    server::PrepareDatabases(settings);
    const auto start = Clock::now();
    StoreSchemes(settings.Jobs);
    figures.storeMs = Millis(Clock::now() - start);
    std::fprintf(stderr, "%s: %d schemes stored in %.0f ms; delivering...\n", engine.c_str(), kSchemes,
                 figures.storeMs);
    qv::AutomationPtr session = server::MakeJobService(settings);
    figures.inProcess = DeliverSchemes(settings.Jobs, session, [&](qv::TClientDataSet& data) { data.SetAppServer(session); });
    Daemon daemon(settings);
    auto connection = daemon.Connect();
    figures.overDaemon = DeliverSchemes(settings.Jobs, connection->AppServer().ToObject(),
                                        [&](qv::TClientDataSet& data) { data.SetRemoteServer(connection.get()); });
  }
  return figures;
}

const Rate& Best(const std::vector<Rate>& rounds) {
  return *std::max_element(rounds.begin(), rounds.end(),
                           [](const Rate& a, const Rate& b) { return a.PerSecond() < b.PerSecond(); });
}

std::string Rounds(const std::vector<Rate>& rounds) {
  std::string text;
  for (const Rate& rate : rounds) text += (text.empty() ? "" : ", ") + std::to_string(std::lround(rate.PerSecond()));
  return text;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  if (!(seconds > 0)) {
    std::fprintf(stderr, "usage: bench_appserver [seconds per submission run, default 3]\n");
    return 2;
  }
  std::vector<EngineFigures> all;
  std::vector<std::unique_ptr<TempFolder>> folders;
  std::vector<std::unique_ptr<PostgreSQLSchema>> schemas;
  try {
    all.push_back(Measure(
        "SQLite",
        [&](const char*) {
          folders.push_back(std::make_unique<TempFolder>());
          return server::ServerSettings::InFolder(folders.back()->Path());
        },
        seconds));
    const char* server = std::getenv("PQLR_TEST_POSTGRES");
    if (server && *server) {
      all.push_back(Measure(
          "PostgreSQL",
          [&](const char* label) {
            folders.push_back(std::make_unique<TempFolder>());
            schemas.push_back(std::make_unique<PostgreSQLSchema>(server, label));
            schemas.push_back(std::make_unique<PostgreSQLSchema>(server, std::string(label) + "_company"));
            return PostgreSQLSettings(folders.back()->Path(), schemas[schemas.size() - 2]->Connection(),
                                      schemas.back()->Connection());
          },
          seconds));
    } else {
      EngineFigures skipped;
      skipped.engine = "PostgreSQL";
      skipped.why = "PQLR_TEST_POSTGRES is not set (start a private server with eval \"$(scripts/postgres start)\")";
      all.push_back(skipped);
    }
  } catch (const qv::Exception& error) {
    std::fprintf(stderr, "bench_appserver: %s\n", Describe(error).c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_appserver: %s\n", error.what());
    return 1;
  }

  bool wrong = false;
  std::printf("\nJob submissions: %d clients calling \"Request\" with QueueRequest() over loopback TCP for %.1f s,\n"
              "beside JobStore::Enqueue of the same request, user and program from %d threads (and from 1), one\n"
              "connection each, in one process (same kind of store, same durability; no network, no request check):\n",
              kClients, seconds, kClients);
  for (const EngineFigures& f : all) {
    if (!f.measured) {
      std::printf("  %-10s  not measured: %s\n", f.engine.c_str(), f.why.c_str());
      continue;
    }
    // The raw rate is the better of 16 threads and 1, so contention among the
    // direct writers cannot flatter the ratio.
    const Rate& direct = Best(f.directRounds);
    const Rate& daemon = Best(f.daemonRounds);
    const double raw = std::max(direct.PerSecond(), f.single.PerSecond());
    const double ratio = raw > 0 ? daemon.PerSecond() / raw : 0;
    std::printf("  %-10s  store: %s\n", f.engine.c_str(), f.durability.c_str());
    std::printf("  %-10s  direct, %d threads %8.0f jobs/s (rounds: %s; %lld jobs); 1 thread %.0f jobs/s\n",
                f.engine.c_str(), kClients, direct.PerSecond(), Rounds(f.directRounds).c_str(), direct.jobs,
                f.single.PerSecond());
    std::printf("  %-10s  daemon, %d clients %7.0f jobs/s (rounds: %s; %lld jobs); ratio to the better direct rate "
                "%.2f (target >= %.1f: %s)\n",
                f.engine.c_str(), kClients, daemon.PerSecond(), Rounds(f.daemonRounds).c_str(), daemon.jobs, ratio,
                kRatioTarget, Verdict(ratio >= kRatioTarget));
    if (f.engine == "PostgreSQL")
      std::printf("  %-10s  daemon %.0f jobs/s, target >= %.0f: %s\n", "", daemon.PerSecond(), kPostgreSQLTarget,
                  Verdict(daemon.PerSecond() >= kPostgreSQLTarget));
    // Every job answered must be in the store, and nothing more.
    std::vector<const Rate*> all{&f.single};
    for (const auto* rounds : {&f.directRounds, &f.daemonRounds})
      for (const Rate& rate : *rounds) all.push_back(&rate);
    for (const Rate* rate : all)
      if (rate != &f.single && rate->stored != rate->jobs) {
        wrong = true;
        std::printf("  %-10s  %lld jobs answered but %lld stored\n", f.engine.c_str(), rate->jobs, rate->stored);
      }
    long long wrongAnswers = 0;
    std::string firstWrong;
    for (const Rate* rate : all) {
      wrongAnswers += rate->wrong;
      if (firstWrong.empty()) firstWrong = rate->firstWrong;
    }
    std::printf("  %-10s  wrong answers: %lld%s%s\n", f.engine.c_str(), wrongAnswers,
                firstWrong.empty() ? "" : "; the first: ", firstWrong.c_str());
    if (wrongAnswers > 0) wrong = true;
  }
  std::printf("\nScheme delivery: %d schemes of one user, LoadTable + TClientDataSet \"pvdConSave\" opened, best of %d:\n",
              kSchemes, kDeliveryRuns);
  for (const EngineFigures& f : all) {
    if (!f.measured) {
      std::printf("  %-10s  not measured: %s\n", f.engine.c_str(), f.why.c_str());
      continue;
    }
    for (const auto& [where, d] : {std::pair{"in-process", &f.inProcess}, std::pair{"daemon", &f.overDaemon}}) {
      std::printf("  %-10s  %-10s %5.1f ms, %d records (LoadTable %.1f, data set open %.1f; AS_GetRecords alone %.1f, "
                  "its SELECT alone %.1f, the engine's own scan of those rows %.1f)   target <= %.0f ms: %s\n",
                  f.engine.c_str(), where, d->bestMs, d->records, d->loadTableMs, d->openMs, d->recordsMs, d->selectMs, d->scanMs,
                  kDeliveryTargetMs, Verdict(d->bestMs <= kDeliveryTargetMs));
      if (d->records != kSchemes) {
        wrong = true;
        std::printf("  %-10s  %s delivered %d records, not %d\n", f.engine.c_str(), where, d->records, kSchemes);
      }
    }
  }
  if (wrong) std::printf("\nFAILED: wrong answers (see above)\n");
  return wrong ? 1 : 0;
}
