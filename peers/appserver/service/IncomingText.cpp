/*
 * Walks the arguments of a client, into arrays at any depth, and makes their texts UTF-8 in place.
 * Narrow text that is already valid is kept, other narrow text is decoded from the code page and
 * replaced, and Unicode values are only checked. The first unreadable text stops the walk, and
 * MakeTextsUtf8 names its top-level argument, counted from 1.
 */
#include "service/IncomingText.h"

#include "platform/system/CodePages.h"

namespace appserver::service {
namespace {

// False when a text in value cannot be read.
bool MakeUtf8(qv::Variant& value, int codePage) {
  switch (value.Type()) {
    case qv::VarType::UString: return qv::IsValidUtf8(value.TextRef());
    case qv::VarType::String: {
      if (qv::IsValidUtf8(value.TextRef())) return true;
      std::string utf8;
      if (!qv::TryDecodeCodePage(value.TextRef(), codePage, utf8)) return false;
      value = qv::Variant(std::move(utf8));
      return true;
    }
    case qv::VarType::Array:
      // An array fails at its first unreadable element; the elements before it stay converted.
      for (qv::Variant& element : value.ArrayMut().Elements())
        if (!MakeUtf8(element, codePage)) return false;
      return true;
    default: return true;
  }
}

}  // namespace

std::optional<std::string> MakeTextsUtf8(std::vector<qv::Variant>& values, int codePage) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!MakeUtf8(values[i], codePage))
      return "Argument " + std::to_string(i + 1) + " holds a text that is neither UTF-8 nor text of code page " +
             std::to_string(codePage);
  }
  return std::nullopt;
}

}  // namespace appserver::service
