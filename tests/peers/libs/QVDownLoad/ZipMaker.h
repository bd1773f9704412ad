#pragma once
// Zip archives for the unpacking tests, written with libzip.

#include <string>
#include <vector>

namespace qv::test {

struct ZipEntry {
  std::string name;     // as stored, unchecked: tests store hostile names too
  std::string content;  // ignored for a folder
  bool isFolder = false;
};

// Writes the archive; stored (uncompressed) entries keep their bytes
// findable in the file, deflated ones do not.
void MakeZip(const std::string& path, const std::vector<ZipEntry>& entries, bool stored = false);

}  // namespace qv::test
