#pragma once
// One word of a value written as text, as scripts and callback bindings split them.
#include <string>
#include <vector>

namespace renovo::engine {

struct TextWord {
  std::string text;
  // Written in quotes: `"none"` is the text none, `none` the empty value.
  bool quoted = false;
  friend bool operator==(const TextWord&, const TextWord&) = default;
};
using TextWords = std::vector<TextWord>;

}  // namespace renovo::engine
