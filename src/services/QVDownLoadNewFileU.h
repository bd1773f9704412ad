#pragma once
// The update download of a report program's server module: before a module
// file found in a work folder is run, the server's copy is compared with it
// through the download library QVDownLoad.so, and an outdated file is
// replaced by the server's zipped copy. Nothing is raised: failures are
// logged (module "QVDownLoadNewFileU", daily) and answered false.

#include <string>

namespace qv {

// reply is the host's file-list text for the module (its modification stamp
// and server path, "<Modify>…</Modify>" and "<Path>…</Path>", or
// "Modify = '…'" and "Path = '…'"); fileName the module file's full path.
// True when the file is current, updating is switched off, or it was
// replaced now; false when it needed replacing and that failed.
bool DownLoadNewFile(const std::string& reply, const std::string& fileName);

}  // namespace qv
