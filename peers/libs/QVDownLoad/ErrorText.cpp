/*
 * Fills the C callers' error buffers with bounded, zero-terminated text, and turns errno values
 * into readable messages.
 */
#include "ErrorText.h"

#include <cstring>

#include "QVDownLoad.h"

namespace qvdownload {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void PutErrorText(char* buffer, std::string_view text) {
  if (!buffer) return;
  std::size_t length = text.size();
  if (length >= QVDOWNLOAD_ERROR_SIZE) {
    length = QVDOWNLOAD_ERROR_SIZE - 1;
    // Never leave half a character at the end.
    while (length > 0 && IsContinuationByte(text[length])) --length;
  }
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

std::string SystemErrorText(int errorNumber) {
  char text[256];
  return strerror_r(errorNumber, text, sizeof text);
}

}  // namespace qvdownload
