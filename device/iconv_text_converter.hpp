#pragma once
// Character sets converted with glibc's iconv: every set it knows, by any of its names.
#include "platform/text_conversion.hpp"

namespace renovo::device {

class IconvTextConverter final : public TextConverter {
 public:
  std::optional<std::string> toUtf8(std::string_view bytes, std::string_view charset,
                                    std::string& problem) const override;
};

}  // namespace renovo::device
