#pragma once
// The error buffer every entry fills: QVDOWNLOAD_ERROR_SIZE bytes, always
// zero-terminated, a longer text cut back to a whole UTF-8 character.

#include <stdexcept>
#include <string>
#include <string_view>

namespace qvdownload {

// A failure with the text the caller gets in its error buffer.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes text into buffer (nothing when buffer is null).
void PutErrorText(char* buffer, std::string_view text);

// The text a C library's errno stands for, e.g. "No such file or directory".
std::string SystemErrorText(int errorNumber);

}  // namespace qvdownload
