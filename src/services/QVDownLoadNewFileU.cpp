/*
 * Decides whether a module file must be replaced by the server's copy and, when it must, replaces
 * it through a download library loaded at run time. DownLoadNewFile takes the modification stamp
 * and the server path out of the reply text and checks the registry switch. It then hands over to
 * UpdateIfOutdated, which creates a TQVDownLoad that loads the library and looks up its three
 * entries, and runs compare, download and unpack in that order. Download and unpack failures loop
 * on an Abort/Retry dialog, and Abort raises. Everything raised is caught at the top, logged and
 * answered with false.
 */
#include "services/QVDownLoadNewFileU.h"

#include <cstring>
#include <optional>
#include <type_traits>

#include "QVDownLoad/QVDownLoad.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Exception.h"
#include "platform/system/Registry.h"
#include "platform/system/SystemInfo.h"
#include "platform/ui/Dialogs.h"
#include "services/AlertLog.h"

namespace qv {

// The entries are called through the types the library defines them with.
static_assert(std::is_same_v<int(const char*, const char*), decltype(CompareFileToDown)>);
// Each type spelled here matches one of TQVDownLoad's private entry aliases, so a change to the
// library's declarations stops the build instead of leading to calls through a mismatched function
// pointer.
static_assert(std::is_same_v<int(std::int32_t, const char*, const char*, const char*, const char*, const char*,
                                 std::int32_t*, char*, std::int32_t*, std::uint8_t),
                             decltype(QVDownLoadFileEx)>);
static_assert(std::is_same_v<int(const char*, const char*, char*, std::int32_t*), decltype(UnZipFilesOrDir)>);

namespace {

constexpr const char* kLogModule = "QVDownLoadNewFileU";
constexpr const char* kUpgraderKey = "Software\\VOLQ\\Ardelo";

// Text an entry left in its error buffer: up to the first zero byte, never
// past the buffer's end.
std::string ErrorBufferText(const char* buffer) {
  return std::string(buffer, strnlen(buffer, QVDOWNLOAD_ERROR_SIZE));
}

// Only the low byte of an entry's result counts: 1 or 0x201 is success, while 0 or 0x100 is
// failure.
bool Succeeded(int result) { return (result & 0xFF) != 0; }

// The text between open and the next close; "" when close does not follow,
// nothing when open does not occur.
std::optional<std::string> Between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t from = start + open.size();
  // Example: Between("a<P>x</P>", "<P>", "</P>") finds start 1, sets from to 4 and end to 5, and
  // answers "x". With no "</P>" after the tag it answers "" rather than nothing.
  const std::size_t end = text.find(close, from);
  return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

// A value of the file-list reply: "<Name>…</Name>", else "Name = '…'".
std::string ReplyValue(const std::string& reply, const std::string& name) {
  // The tagged form wins whenever its opening tag occurs, even with no closing tag and so an empty
  // value; the "Name = '" form is tried only when the tag is absent.
  if (auto tagged = Between(reply, "<" + name + ">", "</" + name + ">")) return *tagged;
  return Between(reply, name + " = '", "'").value_or("");
}

// The folder part of the server's path, through its last separator; the
// server may write its paths with "\" or "/".
std::string ServerFolder(const std::string& serverPath) {
  // Example: "mods/sub\a.zip" has its last separator at index 8 and gives "mods/sub\". A path with
  // no separator gives "", so the remote archive is named by the file name alone.
  const std::size_t last = serverPath.find_last_of("\\/");
  return last == std::string::npos ? "" : serverPath.substr(0, last + 1);
}

std::string WithSeparator(std::string folder, char separator) {
  // An empty folder stays empty, so no leading separator is added. A folder already ending in
  // either separator is left unchanged.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += separator;
  return folder;
}

struct UpdateNames {
  std::string remoteArchive, localArchive, destination;
};

UpdateNames FormNames(const std::string& serverFolder, const std::string& fileName) {
  const std::string name = ExtractFileName(fileName);
  UpdateNames names;
  // The whole remote path is lowercased after the separator is added; ".zip" is appended
  // afterwards. Example: folder " Mods " and name part "Rpt.DLL" give "mods/rpt.dll.zip". The
  // local archive keeps the name's case.
  names.remoteArchive = AsciiLower(WithSeparator(std::string(TrimBlanks(serverFolder)), '/') + name) + ".zip";
  names.localArchive = WithSeparator(GetTempFolder(), '/') + name + ".zip";
  // Unpacking targets the folder that holds the module file itself.
  names.destination = ExtractFilePath(fileName);
  return names;
}

// "1" (blanks trimmed) switches updating on. Nothing when the upgrader's key
// cannot be opened.
std::optional<bool> UpgraderSwitch() {
  TRegistry registry(RootKey::LocalMachine);
  // A key that cannot be opened is kept apart from a value other than "1", so the caller can log
  // the missing key.
  if (!registry.OpenKeyReadOnly(kUpgraderKey)) return std::nullopt;
  return TrimBlanks(registry.ReadString("GoAhead")) == "1";
}

// Shows the failure with Abort and Retry; true when the user chose Retry.
bool AskRetry(const std::string& text) {
  // Any answer other than Retry, including closing the dialog, counts as Abort.
  return MessageDlg(text, mtError, MsgDlgButtons(mbAbort, mbRetry), 0) == mrRetry;
}

void DownloadArchive(const TQVDownLoad& library, const UpdateNames& names, const std::string& fileName) {
  std::string errorText;
  // Loops until the download succeeds. Abort raises the text just shown, so DownLoadNewFile logs
  // that text and answers false.
  while (!library.Download(names.remoteArchive, names.localArchive, errorText)) {
    const std::string text = "DownLoad new file[" + fileName + "] failed. " + errorText;
    if (!AskRetry(text)) throw Exception(text);
    errorText.clear();
  }
}

void UnpackArchive(const TQVDownLoad& library, const UpdateNames& names, const std::string& fileName) {
  std::string errorText;
  // Same loop as the download. It runs only after the download succeeded, because an aborted
  // download raises before reaching here.
  while (!library.Unpack(names.localArchive, names.destination, errorText)) {
    const std::string text = "Unzip new file[" + fileName + "] failed. " + errorText;
    if (!AskRetry(text)) throw Exception(text);
    errorText.clear();
  }
}

// Steps from the compare on; raises what makes the update fail.
void UpdateIfOutdated(const std::string& libraryFileName, const std::string& stamp, const std::string& serverFolder,
                      const std::string& fileName) {
  // The library stays loaded only for this call and is unloaded when library goes out of scope,
  // whether by return or by a raise.
  const TQVDownLoad library(libraryFileName);
  // A false compare means the file is current. Returning before the network-folder check means a
  // current file in a network folder raises nothing.
  if (!library.Compare(stamp, fileName)) return;
  // Doubled separators mark a network folder ("\\server\share", here "//server/share").
  if (fileName.find("//") != std::string::npos || fileName.find("\\\\") != std::string::npos)
    throw Exception("Net File can't update![" + fileName + "]");
  // Names are formed only once a replacement is known to be needed and allowed.
  const UpdateNames names = FormNames(serverFolder, fileName);
  DownloadArchive(library, names, fileName);
  UnpackArchive(library, names, fileName);
}

void Log(const std::string& text) { WriteLocalAlertLog(kLogModule, text, "D"); }

}  // namespace

const TClass& TQVDownLoad::StaticClass() {
  static const TClass cls = ClassBuilder<TQVDownLoad>("TQVDownLoad", &TObject::StaticClass());
  return cls;
}

TQVDownLoad::TQVDownLoad(const std::string& libraryFileName) {
  // A library that fails to load leaves all three entry pointers null, and each operation then
  // reports its missing entry.
  if (!library_.Load(libraryFileName)) return;
  compare_ = library_.Function<CompareEntry>("CompareFileToDown");
  download_ = library_.Function<DownloadEntry>("QVDownLoadFileEx");
  unpack_ = library_.Function<UnpackEntry>("UnZipFilesOrDir");
}

bool TQVDownLoad::Compare(const std::string& stamp, const std::string& fileName) const {
  // Unlike Download and Unpack, a missing compare entry raises; the raise reaches
  // DownLoadNewFile's catch.
  if (!compare_) throw Exception("function QvDownLoad.CompareFileToDown not found!");
  return Succeeded(compare_(stamp.c_str(), fileName.c_str()));
}

bool TQVDownLoad::Download(const std::string& remoteArchive, const std::string& localArchive,
                           std::string& errorText) const {
  if (!download_) {
    errorText = "function QvDownLoad.QVDownLoadFile not found!";
    return false;
  }
  // Zero-filled, so an entry that writes no message gives an empty errorText.
  char error[QVDOWNLOAD_ERROR_SIZE] = {};
  std::int32_t bytesReceived = 0, httpStatus = 0;
  // bytesReceived and httpStatus are filled in by the entry but never read; only the result and
  // the error buffer decide the answer.
  const int result = download_(0, extraText_.c_str(), "VOLQ", "60", remoteArchive.c_str(), localArchive.c_str(),
                               &bytesReceived, error, &httpStatus, 0);
  errorText = ErrorBufferText(error);
  return Succeeded(result);
}

bool TQVDownLoad::Unpack(const std::string& archive, const std::string& destination, std::string& errorText) const {
  if (!unpack_) {
    errorText = "function QvDownLoad.UnZipFilesOrDir not found!";
    return false;
  }
  char error[QVDOWNLOAD_ERROR_SIZE] = {};
  std::int32_t filesWritten = 0;
  // filesWritten is filled in by the entry but never read.
  const int result = unpack_(archive.c_str(), destination.c_str(), error, &filesWritten);
  errorText = ErrorBufferText(error);
  return Succeeded(result);
}

bool DownLoadNewFile(const std::string& reply, const std::string& fileName) {
  return DownLoadNewFile(reply, fileName, TQVDownLoad::DefaultLibraryFileName);
}

bool DownLoadNewFile(const std::string& reply, const std::string& fileName, const std::string& libraryFileName) {
  try {
    // Both values are read before the switch is checked. A reply lacking them gives "" for each,
    // and these are passed on as they are.
    const std::string stamp = ReplyValue(reply, "Modify");
    const std::string serverFolder = ServerFolder(ReplyValue(reply, "Path"));
    const std::optional<bool> switchedOn = UpgraderSwitch();
    // A missing upgrader key is logged but answered true, the same as updating being switched off.
    if (!switchedOn) {
      Log("Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH");
      return true;
    }
    if (!*switchedOn) return true;
    UpdateIfOutdated(libraryFileName, stamp, serverFolder, fileName);
    return true;
  } catch (const Exception& error) {
    Log(error.Message());
  } catch (const std::exception& error) {
    Log(error.what());
  } catch (...) {
    Log("unknown error");
  }
  return false;
}

}  // namespace qv
