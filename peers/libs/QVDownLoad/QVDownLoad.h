#pragma once
// QVDownLoad.so keeps a client's server-module files current: it tells
// whether a local file is older than the server's copy, downloads the
// server's zipped copy over HTTP(S), and unpacks an archive into a folder.
// Programs load it by file name and look the three entries up by name; all
// have C linkage. Texts are zero-terminated 8-bit (UTF-8) texts; a NULL text
// counts as the empty text, a NULL output pointer is not written. Every
// result is 1 for success ("replace" for the compare) or 0; callers look at
// the low 8 bits only. No entry raises, and no input (stamp, server reply,
// archive) can crash the process or keep it waiting beyond the timeout.
//
// Error texts go to a caller's buffer of QVDOWNLOAD_ERROR_SIZE bytes: always
// zero-terminated, cut at a character boundary when longer, "" on success.
//
// int CompareFileToDown(stamp, localFile)
//   stamp       the server copy's modification time in UTC, "YYYY-MM-DD
//               HH:MM:SS" or "YYYYMMDDHHMMSS" (blanks around it ignored).
//   localFile   the local file's full path.
//   returns 1 (replace) when the local file is missing or not a regular
//   file, when it was modified before the stamp, or when the stamp is not
//   empty but not a valid time in either form: a stamp that cannot be read
//   cannot show the local copy to be current, and the server's copy is the
//   one that counts. 0 (current) when the file's time is at or after the
//   stamp, and for an empty stamp (the server has no copy to offer).
//
// int QVDownLoadFileEx(flags, extra, product, timeout, remoteArchive,
//                      localArchive, bytesReceived, error, httpStatus, reserved)
//   flags          none are defined; pass 0.
//   extra          reserved; pass "".
//   product        the product asking, sent in the User-Agent ("VOLQ").
//   timeout        the whole transfer's limit in seconds as a decimal text
//                  ("60"); anything that is not a whole number from 1 to
//                  86400 counts as 60.
//   remoteArchive  the archive's name on the update server, "\" or "/"
//                  between folders ("srv\s_pkg\pqlr52s.so.zip"). It is
//                  appended to the update address with "\" turned into "/",
//                  each segment percent-encoded (RFC 3986), empty segments
//                  dropped; a "." or ".." segment is refused.
//   localArchive   where the archive is stored. It is written to a file
//                  created exclusively beside it and renamed onto it only
//                  when the whole archive has arrived; on failure nothing is
//                  left behind and an existing file there is kept.
//   bytesReceived  receives the archive's size in bytes (capped at INT32_MAX).
//   error          the error buffer.
//   httpStatus     receives the HTTP status of the reply (0 without one).
//   reserved       pass 0.
//   The update address is "[Update] DownloadURL" of the client configuration
//   OrvaneC.ini in the installation folder that the registry value
//   HKEY_LOCAL_MACHINE\Software\QVX\Orvane\ClientPath names (with per-user
//   profiles, Profile/<user>/OrvaneC.ini when it exists), e.g.
//   "http://appserver:8080/update/". Only http and https are fetched, also
//   after redirections; a reply other than 200, or one larger than
//   QVDOWNLOAD_MAX_BYTES, fails.
//
// int UnZipFilesOrDir(archive, destinationFolder, error, filesWritten)
//   archive            the zip archive's path.
//   destinationFolder  the folder that receives its contents (created when
//                      missing); folders in the archive are created below it.
//   error              the error buffer.
//   filesWritten       receives the number of files written.
//   All entry names are checked before anything is written: an archive
//   holding an absolute name ("/x", "\x", "C:x"), a name with a "." or ".."
//   part ("../x", "a\..\..\x"; "\" counts as "/"), or a path through a
//   symbolic link is refused whole. Each file is written to a file created exclusively in
//   its target folder and renamed over the old file only when the whole
//   entry has been read and its checksum holds, so an old file is either
//   kept or replaced, never half-written. A corrupt or unreadable archive, or
//   one whose files together exceed QVDOWNLOAD_MAX_BYTES, fails with the
//   reason; files renamed into place before a failure stay. A replaced file
//   keeps its permissions; a new one gets rw-r--r--.
//
// The library keeps libcurl loaded for the life of the process (it is linked
// "nodelete"), since libcurl and its TLS library cannot be unloaded cleanly.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QVDOWNLOAD_ERROR_SIZE 256
#define QVDOWNLOAD_MAX_BYTES (1024LL * 1024 * 1024)

#define QVDOWNLOAD_EXPORT __attribute__((visibility("default")))

QVDOWNLOAD_EXPORT int CompareFileToDown(const char* stamp, const char* localFile);

QVDOWNLOAD_EXPORT int QVDownLoadFileEx(int32_t flags, const char* extra, const char* product,
                                       const char* timeout, const char* remoteArchive,
                                       const char* localArchive, int32_t* bytesReceived, char* error,
                                       int32_t* httpStatus, uint8_t reserved);

QVDOWNLOAD_EXPORT int UnZipFilesOrDir(const char* archive, const char* destinationFolder, char* error,
                                      int32_t* filesWritten);

#ifdef __cplusplus
}  // extern "C"
#endif
