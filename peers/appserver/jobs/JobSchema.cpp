#include "jobs/JobSchema.h"

namespace appserver::jobs {

namespace {

// Step 1: the condition schemes, keyed by user, program and name; the
// columns carry the provider's field names.
const char* const kSchemes = R"(
CREATE TABLE condition_scheme (
  ncondition  TEXT NOT NULL,
  creator     TEXT NOT NULL,
  programme   TEXT NOT NULL,
  scondition  TEXT NOT NULL,
  vcondition  TEXT NOT NULL,
  create_date TEXT NOT NULL,
  PRIMARY KEY (creator, programme, ncondition)
);
)";

// Step 2: jobs and their status entries. Only the id column differs: SQLite
// AUTOINCREMENT never hands out an id twice, even after deletions, as a
// PostgreSQL identity never does.
std::string JobTables(const std::string& idColumn) {
  return R"(
CREATE TABLE job (
  )" + idColumn + R"(,
  job_number  TEXT UNIQUE,
  state       TEXT NOT NULL
              CHECK (state IN ('queued', 'scheduled', 'running', 'done', 'failed', 'cancelled')),
  request     TEXT NOT NULL,
  user_id     TEXT NOT NULL,
  program     TEXT NOT NULL,
  computer    TEXT NOT NULL,
  created_at  TEXT NOT NULL,
  start_at    TEXT,
  updated_at  TEXT NOT NULL,
  last_error  TEXT NOT NULL DEFAULT ''
);
CREATE INDEX job_by_state ON job (state, id);
CREATE INDEX job_by_user ON job (user_id, id);
CREATE TABLE job_status (
  )" + idColumn + R"(,
  job_id      BIGINT NOT NULL REFERENCES job (id),
  text        TEXT NOT NULL,
  status_at   TEXT NOT NULL
);
CREATE INDEX job_status_by_job ON job_status (job_id, id);
)";
}

}  // namespace

const storage::Schema& JobSchema() {
  static const storage::Schema schema{
      kSchemes,
      {JobTables("id INTEGER PRIMARY KEY AUTOINCREMENT"), JobTables("id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY")},
  };
  return schema;
}

}  // namespace appserver::jobs
