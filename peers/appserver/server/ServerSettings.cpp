/*
 * Turns an installation folder into ServerSettings. The registry gives the folder, and OrvaneS.ini
 * gives the port, the code page and the database kind. From the kind follows either one libpq
 * connection string that the job store and the company database share, or two SQLite files below
 * Data/. StoreLocation::Open then connects to whatever a location names and migrates the given
 * schema, so callers get a database with its schema already brought up to date.
 */
#include "server/ServerSettings.h"

#include <filesystem>

#include "platform/core/AsciiText.h"
#include "platform/core/Exception.h"
#include "platform/system/IniFile.h"
#include "platform/system/Registry.h"

namespace appserver::server {
namespace {

constexpr const char* kRegistryKey = "Software\\QVX\\Orvane";
constexpr const char* kDatabaseSection = "DBE Setting";

// Case is ignored, so "sqlite", "Postgres" and "POSTGRESQL" all match, and an absent MainDBType
// reads as "" and gives SQLite.
storage::Engine EngineNamed(const std::string& kind) {
  const std::string upper = qv::AsciiUpper(kind);
  if (upper.empty() || upper == "SQLITE") return storage::Engine::SQLite;
  if (upper == "POSTGRESQL" || upper == "POSTGRES") return storage::Engine::PostgreSQL;
  throw qv::EConvertError("The database kind '" + kind + "' in OrvaneS.ini is not one this server runs on (SQLITE, POSTGRESQL)");
}

// A libpq keyword value in single quotes, so blanks and quotes in it are kept.
std::string Quoted(const std::string& value) {
  // Backslash escapes each quote and backslash, as libpq reads a quoted value: O'Brien becomes
  // 'O\'Brien' and a\b becomes 'a\\b'.
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string PostgreSQLConnection(const qv::TIniFile& ini) {
  std::string connection;
  const std::string server = ini.ReadString(kDatabaseSection, "MainServerName", "");
  // Without MainServerName no host or port is written, so libpq's own defaults choose the server.
  if (!server.empty()) {
    // The last colon splits host from port: "db1:5432" gives host='db1' port='5432', and "db1"
    // with no colon has npos here, so substr keeps the whole text as host and no port is written.
    const auto colon = server.rfind(':');
    connection += "host=" + Quoted(server.substr(0, colon)) + " ";
    if (colon != std::string::npos) connection += "port=" + Quoted(server.substr(colon + 1)) + " ";
  }
  const std::string user = ini.ReadString(kDatabaseSection, "MainUserName", "");
  if (!user.empty()) connection += "user=" + Quoted(user) + " ";
  // Example: server db1:5432, user report and no MainDBName give "host='db1' port='5432'
  // user='report' dbname='ERP'".
  connection += "dbname=" + Quoted(ini.ReadString(kDatabaseSection, "MainDBName", "ERP"));
  return connection;
}

}  // namespace

std::unique_ptr<storage::Database> StoreLocation::Open(const storage::Schema& schema,
                                                       std::string_view versionTable) const {
  std::unique_ptr<storage::Database> database;
  if (Engine == storage::Engine::PostgreSQL) {
    database = storage::Database::OpenPostgreSQL(Connection);
  } else {
    // Data/ may not exist in a fresh installation, so the file's folder is created before SQLite
    // opens it; create_directories raises when it cannot.
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    database = storage::Database::OpenSQLite(Path);
  }
  // An empty schema only connects, with no migration.
  if (!schema.empty()) database->Migrate(schema, versionTable);
  return database;
}

ServerSettings ServerSettings::Installed() {
  qv::TRegistry registry;
  const std::string folder = registry.OpenKeyReadOnly(kRegistryKey) ? registry.ReadString("ServerPath") : "";
  if (folder.empty())
    throw qv::EInOutError("No application server is installed: the registry key " + std::string(kRegistryKey) +
                              " names no ServerPath",
                          2);  // the platform's "file not found"
  return InFolder(folder);
}

ServerSettings ServerSettings::InFolder(std::string folder) {
  // "/opt/srv" becomes "/opt/srv/", so the paths below are joined by plain concatenation.
  if (folder.empty() || folder.back() != '/') folder += '/';
  const qv::TIniFile ini(folder + "OrvaneS.ini");
  ServerSettings settings;
  settings.Folder = folder;
  settings.Port = ini.ReadInteger("DBPasswordCtrl", "ServerPort", 211);
  settings.TextCodePage = ini.ReadInteger("CodePage", "DBCodePage", 936);
  const storage::Engine engine = EngineNamed(ini.ReadString(kDatabaseSection, "MainDBType", ""));
  settings.Jobs.Engine = settings.Company.Engine = engine;
  if (engine == storage::Engine::PostgreSQL) {
    settings.Jobs.Connection = settings.Company.Connection = PostgreSQLConnection(ini);
  } else {
    const std::string company = ini.ReadString(kDatabaseSection, "MainDBName", "");
    // Only a plain name is taken, so the company file stays inside Data/: with "../x" or ".." the
    // path would leave it, and with "." it would name a file directly in Data/ rather than one
    // named after a database.
    if (company.find_first_of("/\\") != std::string::npos || company == "." || company == "..")
      throw qv::EConvertError("The database name '" + company + "' in OrvaneS.ini is not a plain name");
    settings.Jobs.Path = folder + "Data/ReportCounterS.db";
    settings.Company.Path = folder + "Data/" + (company.empty() ? "company" : company) + ".db";
  }
  return settings;
}

}  // namespace appserver::server
