#pragma once
// A file written under a fresh name and put in place only once complete:
// it is created exclusively (mkstemp) in the target's folder, so no file
// that already exists there is ever opened, and renamed onto the target in
// one step. Dropped without Commit, it is removed again.

#include <sys/types.h>

#include <string>

namespace qvdownload {

class ExclusiveFile {
 public:
  // Creates the file in the folder of target; raises Failure when it cannot.
  // mode is given to the file (the umask does not apply).
  ExclusiveFile(const std::string& target, mode_t mode);
  ~ExclusiveFile();
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;

  // Appends the bytes; raises Failure on a write error (a full disk).
  void Write(const void* data, std::size_t size);
  // Flushes to disk, closes and renames onto the target; raises Failure.
  void Commit();

 private:
  void Close();

  std::string target_, temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace qvdownload
