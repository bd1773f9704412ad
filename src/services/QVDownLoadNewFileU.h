#pragma once
// The update download of a report program's server module: before a module
// file found in a work folder is run, the server's copy is compared with it
// through the download library QVDownLoad.so, and an outdated file is
// replaced by the server's zipped copy. It runs only when the upgrader has
// switched it on (registry, local machine, "Software\VOLQ\Ardelo", value
// "GoAhead" = "1"). Nothing is raised: failures are logged (module
// "QVDownLoadNewFileU", daily, beside the executable) and answered false; a
// failed download or unpacking asks the user, Abort or Retry.

#include <cstdint>
#include <string>

#include "platform/core/Object.h"
#include "platform/system/DynamicLibrary.h"

namespace qv {

// reply is the host's file-list text for the module (its modification stamp
// and server path, "<Modify>…</Modify>" and "<Path>…</Path>", or
// "Modify = '…'" and "Path = '…'"); fileName the module file's full path.
// True when the file is current, updating is switched off, or it was
// replaced now; false when it needed replacing and that failed.
bool DownLoadNewFile(const std::string& reply, const std::string& fileName);

// The same through the download library of the given file name (searched as
// every library loaded by file name is).
bool DownLoadNewFile(const std::string& reply, const std::string& fileName, const std::string& libraryFileName);

// The download library for one update: loaded when created, unloaded when
// freed. Its entries are those of peers/libs/QVDownLoad/QVDownLoad.h; an
// entry the library lacks (or all, when it does not load) is reported as
// each operation says.
class TQVDownLoad : public TObject {
  QV_OBJECT(TQVDownLoad, TObject)

  static constexpr const char* DefaultLibraryFileName = "QVDownLoad.so";

  explicit TQVDownLoad(const std::string& libraryFileName = DefaultLibraryFileName);

  // True when the local file is to be replaced by the server's copy of the
  // given stamp. Raises Exception "function QvDownLoad.CompareFileToDown
  // not found!" without the entry.
  bool Compare(const std::string& stamp, const std::string& fileName) const;
  // Fetches the server's remote archive to the local archive path. False
  // with the reason in errorText on failure.
  bool Download(const std::string& remoteArchive, const std::string& localArchive, std::string& errorText) const;
  // Unpacks the archive into the destination folder. False with the reason
  // in errorText on failure.
  bool Unpack(const std::string& archive, const std::string& destination, std::string& errorText) const;

 private:
  using CompareEntry = int(const char*, const char*);
  using DownloadEntry = int(std::int32_t, const char*, const char*, const char*, const char*, const char*,
                            std::int32_t*, char*, std::int32_t*, std::uint8_t);
  using UnpackEntry = int(const char*, const char*, char*, std::int32_t*);

  DynamicLibrary library_;
  CompareEntry* compare_ = nullptr;
  DownloadEntry* download_ = nullptr;
  UnpackEntry* unpack_ = nullptr;
  std::string extraText_;  // always empty: the download entry's second argument
};

}  // namespace qv
