/*
 * Writes a zip archive with libzip from a list of entries: folders are added as directory entries
 * and files from in-memory buffers, optionally stored uncompressed. libzip reads the buffers only
 * at zip_close, so the entries must live until the function returns, as they do here.
 */
#include "ZipMaker.h"

#include <zip.h>

#include <stdexcept>

namespace qv::test {

void MakeZip(const std::string& path, const std::vector<ZipEntry>& entries, bool stored) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) throw std::runtime_error("zip_open failed for " + path);
  for (const ZipEntry& entry : entries) {
    zip_int64_t index;
    if (entry.isFolder) {
      index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // A freep of 0 means libzip neither copies nor frees the content; it reads it later, at
      // zip_close.
      zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
      index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
      // libzip takes over the source only when zip_file_add succeeds, so on failure it has to be
      // freed here.
      if (index < 0) zip_source_free(source);
    }
    if (index < 0) throw std::runtime_error("cannot add " + entry.name + ": " + zip_strerror(archive));
    // Compression is set for files only; folders carry no data.
    if (stored && !entry.isFolder) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed for " + path);
}

}  // namespace qv::test
