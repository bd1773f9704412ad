#pragma once
// Where the application server keeps its data and where it listens, read
// from its installation: the registry names the folder (value "ServerPath"
// of HKEY_LOCAL_MACHINE\Software\QVX\Orvane) and OrvaneS.ini in it says the
// rest.
//
//   [DBE Setting]
//   MainDBType=SQLITE          ; or POSTGRESQL; SQLite when the key is absent
//   MainServerName=db1:5432    ; PostgreSQL: host[:port]
//   MainDBName=ERP             ; PostgreSQL: the database; SQLite: Data/<name>.db
//   MainUserName=report        ; PostgreSQL: the role (its password from libpq's
//                              ; own places: PGPASSWORD or ~/.pgpass)
//   [DBPasswordCtrl]
//   ServerPort=211             ; where the daemon listens
//   [CodePage]
//   DBCodePage=936             ; how narrow text that is not UTF-8 is read
//
// On SQLite the job store is Data/ReportCounterS.db and the company database
// Data/<MainDBName, default "company">.db below the installation folder; on
// PostgreSQL both live in the one database, so several daemons on several
// machines share them.

#include <memory>
#include <string>

#include "storage/Database.h"

namespace appserver::server {

struct StoreLocation {
  storage::Engine Engine = storage::Engine::SQLite;
  std::string Path;        // SQLite
  std::string Connection;  // PostgreSQL, a libpq connection string

  // Connects and brings the schema (its version kept in versionTable) up to date.
  std::unique_ptr<storage::Database> Open(const storage::Schema& schema = {},
                                          std::string_view versionTable = storage::Database::kVersionTable) const;
};

struct ServerSettings {
  std::string Folder;  // the installation folder, ending with "/"
  int Port = 211;
  int TextCodePage = 936;  // of narrow text from clients that is not UTF-8
  StoreLocation Jobs;     // condition schemes and jobs
  StoreLocation Company;  // the ERP tables the server reads

  // The installed server's settings; raises qv::EInOutError when the
  // registry names no server installation.
  static ServerSettings Installed();
  // The settings of OrvaneS.ini in folder (the defaults where it is silent
  // or missing); raises qv::EConvertError for a database kind it does not know.
  static ServerSettings InFolder(std::string folder);
};

}  // namespace appserver::server
