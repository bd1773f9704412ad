/*
 * Implements the test helpers: a fresh temporary folder that is removed on destruction, an
 * exclusive file lock beside the running program that makes log-touching tests run one at a time,
 * an environment override that is undone on destruction, and whole-file binary writes and reads.
 * Each scoped helper takes its resource in the constructor and gives it back in the destructor.
 */
#include "support/TestSupport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "pqlr-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so pattern then names the created folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only folders behind; make them writable first.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  // Errors are collected in ignored, so cleanup never throws from the destructor.
  fs::remove_all(path_, ignored);
}

LocalLogLock::LocalLogLock() {
  const fs::path lockFile = fs::read_symlink("/proc/self/exe").parent_path() / "Log.lock";
  fd_ = ::open(lockFile.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  // flock waits while another process holds the lock; closing the descriptor in the destructor
  // releases it.
  if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + lockFile.string());
}

LocalLogLock::~LocalLogLock() { ::close(fd_); }

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : name_(std::move(name)) {
  // An unset variable leaves previous_ empty, so the destructor unsets it again.
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (previous_)
    setenv(name_.c_str(), previous_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool PathExists(const std::string& path) { return fs::exists(path); }

}  // namespace qv::test
