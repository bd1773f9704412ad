#pragma once
// An update archive unpacked into a folder, safely: names are checked
// before anything is written, and each file is put in place whole.

#include <string>

namespace qvdownload {

// The entry name as a relative path with "/" between its parts (a folder's
// trailing separator dropped); raises Failure when it is empty, absolute
// ("/x", "\x", "C:x") or has a "." or ".." part (either separator counts).
std::string SafeEntryPath(const std::string& entryName);

// Unpacks archive below destination (a folder path, "/" at its end or not)
// and answers the number of files written. Raises Failure with the reason.
int ExtractArchive(const std::string& archive, const std::string& destination);

}  // namespace qvdownload
