#pragma once
// Text from outside in a character set it names, turned into the UTF-8 that the game's
// strings hold.
#include <optional>
#include <string>
#include <string_view>

namespace renovo {

class TextConverter {
 public:
  virtual ~TextConverter() = default;
  // `bytes` in the character set `charset` (a name as a content type gives it, in any
  // case: "UTF-16", "windows-1252", ...) as UTF-8. None, with `problem` set to why, for a
  // set it does not know or bytes that are not valid in it.
  virtual std::optional<std::string> toUtf8(std::string_view bytes, std::string_view charset,
                                            std::string& problem) const = 0;
};

}  // namespace renovo
