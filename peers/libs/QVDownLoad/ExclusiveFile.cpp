/*
 * Writes a file under a hidden temporary name next to its target: Write fills it, and Commit
 * syncs, closes and renames it over the target. The destructor closes the descriptor and deletes
 * the temporary unless Commit got through the rename. A Commit that fails at the fsync or the
 * rename leaves committed_ false, so the temporary is still removed.
 */
#include "ExclusiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "ErrorText.h"

namespace qvdownload {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ExclusiveFile::ExclusiveFile(const std::string& target, mode_t mode) : target_(target) {
  // Example: "/opt/a/lib.so" gives "/opt/a/.lib.so.XXXXXX", whose six X's mkostemp replaces; a
  // target without a slash gets "./".
  std::string pattern = FolderOf(target) + "." + NameOf(target) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) throw Failure("cannot create a file beside " + target + ": " + SystemErrorText(errno));
  temporary_ = name.data();
  fchmod(fd_, mode);
}

ExclusiveFile::~ExclusiveFile() {
  Close();
  if (!committed_) unlink(temporary_.c_str());
}

void ExclusiveFile::Write(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd_, bytes, size);
    // A write interrupted by a signal is retried; a zero count is treated as a failure, so the
    // loop cannot spin.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw Failure("cannot write " + target_ + ": " + SystemErrorText(errno));
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

void ExclusiveFile::Commit() {
  if (fsync(fd_) != 0) throw Failure("cannot write " + target_ + ": " + SystemErrorText(errno));
  Close();
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
    throw Failure("cannot replace " + target_ + ": " + SystemErrorText(errno));
  committed_ = true;
}

void ExclusiveFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace qvdownload
