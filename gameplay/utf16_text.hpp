#pragma once
// UTF-8 text (what the UI holds) as UTF-16 code units and back: the typewriter counts its
// characters in UTF-16, as the phone's strings do.
#include <string>

namespace renovo::gameplay {

// Bytes that are not UTF-8 read as U+FFFD each.
std::u16string toUtf16(const std::string& utf8);
// A surrogate without its partner (a pair cut in half) is left out.
std::string toUtf8(const std::u16string& utf16);

}  // namespace renovo::gameplay
