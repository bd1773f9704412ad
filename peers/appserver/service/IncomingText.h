#pragma once
// Texts as clients send them, made UTF-8 before anything is checked or
// stored. Unicode values and narrow text that is already UTF-8 (the
// program text of this platform's clients) stay as they are; other narrow
// text is read in the server's code page of database texts (936 unless
// OrvaneS.ini says otherwise), as older clients send it. Text that is
// neither is refused: stored, it would come back as garbage to every reader.
//
//   if (auto why = MakeTextsUtf8(args, 936)) refuse(*why);

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Variant.h"

namespace appserver::service {

// Converts every text in the values and in their arrays, at any depth, in
// place. On a text it cannot read, answers why (naming the argument, counted
// from 1) and leaves the values partly converted.
std::optional<std::string> MakeTextsUtf8(std::vector<qv::Variant>& values, int codePage);

}  // namespace appserver::service
