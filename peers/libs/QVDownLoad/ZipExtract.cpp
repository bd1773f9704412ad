/*
 * Unpacks a zip archive with libzip into a destination folder in two passes. CheckedEntries first
 * reads every entry's name and announced size, normalising the name through SafeEntryPath and
 * adding up the sizes against QVDOWNLOAD_MAX_BYTES, so a bad name or an oversized archive is
 * refused before any folder is made. ExtractArchive then creates the root and walks the entries in
 * archive order: MakeFolders builds folders and refuses any path part that lstat does not report
 * as a folder, and WriteEntry streams each file into an ExclusiveFile that is committed only when
 * the bytes read match the announced size.
 */
#include "ZipExtract.h"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "ErrorText.h"
#include "ExclusiveFile.h"
#include "QVDownLoad.h"
#include "platform/system/SystemInfo.h"

namespace qvdownload {

namespace {

struct Entry {
  // The libzip position of the entry, used to open it again for reading.
  zip_uint64_t index;
  std::string path;  // relative, "/"-separated
  bool isFolder;
  // The uncompressed size announced by the archive; it feeds the total limit and bounds what
  // WriteEntry accepts.
  zip_uint64_t size;
};

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using EntryFile = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

// Empty parts are kept: "a//b" gives "a", "", "b", and a trailing separator gives a final "".
// SafeEntryPath drops them.
std::vector<std::string> Parts(const std::string& name) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : name) {
    if (c == '/' || c == '\\') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

Archive Open(const std::string& path) {
  int code = 0;
  // ZIP_CHECKCONS asks libzip for its stricter consistency checks while opening.
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    zip_error_t error;
    // zip_open reports only an error code; it is turned into text through a zip_error_t, which
    // must be released again.
    zip_error_init_with_code(&error, code);
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw Failure("cannot open archive " + path + ": " + reason);
  }
  return Archive(archive, zip_discard);
}

// Every entry, checked; the whole archive is refused on the first bad name.
std::vector<Entry> CheckedEntries(zip_t* archive) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  std::vector<Entry> entries;
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t status;
    zip_stat_init(&status);
    // ZIP_FL_ENC_GUESS lets libzip guess the name's encoding; an entry is accepted only if both
    // its name and its size are known.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &status) != 0 ||
        !(status.valid & ZIP_STAT_NAME) || !(status.valid & ZIP_STAT_SIZE))
      throw Failure(std::string("corrupt archive: ") + zip_strerror(archive));
    const std::string name = status.name;
    // Taken from the raw name, since SafeEntryPath drops the trailing separator that marks a
    // folder.
    const bool isFolder = !name.empty() && (name.back() == '/' || name.back() == '\\');
    entries.push_back({static_cast<zip_uint64_t>(i), SafeEntryPath(name), isFolder, status.size});
    total += status.size;
    // Checked after every entry, so the loop stops at the first entry that takes the total past
    // the limit; because WriteEntry holds each file to its announced size, the limit also bounds
    // what is written.
    if (total > static_cast<zip_uint64_t>(QVDOWNLOAD_MAX_BYTES))
      throw Failure("the archive unpacks to more than " + std::to_string(QVDOWNLOAD_MAX_BYTES) + " bytes");
  }
  return entries;
}

// Creates the folders of path below root, refusing to pass through anything
// that is not a real folder (a symbolic link could lead out of root).
void MakeFolders(const std::string& root, const std::string& path) {
  std::string folder = root;
  for (const std::string& part : Parts(path)) {
    folder += part;
    struct stat status {};
    // lstat, not stat, so a symbolic link is judged itself and not by its target.
    if (lstat(folder.c_str(), &status) != 0) {
      // EEXIST is tolerated for a folder that appeared between lstat and mkdir; the second lstat
      // then checks what is actually there.
      if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        throw Failure("cannot create folder " + folder + ": " + SystemErrorText(errno));
      if (lstat(folder.c_str(), &status) != 0) throw Failure("cannot create folder " + folder);
    }
    if (!S_ISDIR(status.st_mode)) throw Failure("not a folder: " + folder);
    folder += '/';
  }
}

// "a/b/c.txt" gives "a/b"; a name without '/' gives "", and WriteEntry then skips MakeFolders.
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

mode_t ModeFor(const std::string& target) {
  struct stat status {};
  // A regular file being replaced keeps all its permission bits (07777 mask); a new file, or
  // anything not a regular file, gets 0644.
  if (lstat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status.st_mode & 07777;
  return 0644;
}

void WriteEntry(zip_t* archive, const Entry& entry, const std::string& root) {
  const std::string folder = FolderPart(entry.path);
  if (!folder.empty()) MakeFolders(root, folder);
  const std::string target = root + entry.path;
  EntryFile source(zip_fopen_index(archive, entry.index, 0), zip_fclose);
  if (!source) throw Failure("cannot read " + entry.path + " in the archive: " + zip_strerror(archive));
  ExclusiveFile file(target, ModeFor(target));
  char buffer[64 * 1024];
  zip_uint64_t written = 0;
  for (;;) {
    const zip_int64_t read = zip_fread(source.get(), buffer, sizeof buffer);
    if (read < 0)
      throw Failure("corrupt archive: " + entry.path + ": " + zip_error_strerror(zip_file_get_error(source.get())));
    if (read == 0) break;
    written += static_cast<zip_uint64_t>(read);
    // Checked before writing, so no more than the announced number of bytes reaches the file.
    if (written > entry.size) throw Failure("corrupt archive: " + entry.path + " is longer than it says");
    file.Write(buffer, static_cast<std::size_t>(read));
  }
  if (written != entry.size) throw Failure("corrupt archive: " + entry.path + " is cut short");
  // Commit is reached only after both length checks, so an entry that is cut short or overlong is
  // never committed.
  file.Commit();
}

}  // namespace

std::string SafeEntryPath(const std::string& entryName) {
  if (entryName.empty()) throw Failure("archive entry without a name");
  // Any character followed by ':' counts as a drive, so both "C:x" and "1:x" are refused.
  const bool hasDrive = entryName.size() >= 2 && entryName[1] == ':';
  if (entryName[0] == '/' || entryName[0] == '\\' || hasDrive)
    throw Failure("archive entry with an absolute name refused: " + entryName);
  std::string path;
  for (const std::string& part : Parts(entryName)) {
    if (part == ".." || part == ".") throw Failure("archive entry leading out of the folder refused: " + entryName);
    // Empty parts from doubled or trailing separators are skipped, so "a//b/" becomes "a/b".
    if (part.empty()) continue;
    if (!path.empty()) path += '/';
    path += part;
  }
  if (path.empty()) throw Failure("archive entry without a name");
  return path;
}

int ExtractArchive(const std::string& archivePath, const std::string& destination) {
  if (destination.empty()) throw Failure("no destination folder");
  std::string root = destination;
  // The '/' lets each entry path be appended directly to root.
  if (root.back() != '/') root += '/';
  const Archive archive = Open(archivePath);
  // All entries are checked before ForceDirectories, so a refused archive leaves no folder behind.
  const std::vector<Entry> entries = CheckedEntries(archive.get());
  if (!qv::ForceDirectories(root)) throw Failure("cannot create folder " + root);
  int files = 0;
  for (const Entry& entry : entries) {
    if (entry.isFolder) {
      // Folder entries create their folders even when empty, but do not count towards the result,
      // which counts files only.
      MakeFolders(root, entry.path);
    } else {
      WriteEntry(archive.get(), entry, root);
      ++files;
    }
  }
  return files;
}

}  // namespace qvdownload
