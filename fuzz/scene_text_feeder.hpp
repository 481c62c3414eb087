#pragma once
// Feeds scene-file text to the reader, as the fuzz target and the corpus replay both do.
// The reader's own errors (and the JSON library's) are a refusal; anything else escapes,
// and a loaded scene whose tree does not hang together is a fault.
#include <string>
#include <string_view>

#include "fuzz/verdict.hpp"

namespace renovo::engine {
class World;
}

namespace renovo::fuzz {

class SceneTextFeeder {
 public:
  // The template that inputs may place with "template"; the content folder has none.
  static constexpr const char* kTemplateName = "Crate";

  // Reads with `world`'s resource cache, to which the template is added.
  explicit SceneTextFeeder(engine::World& world);

  Verdict feed(std::string_view text);
  // The message of the last refusal.
  const std::string& lastError() const { return lastError_; }

 private:
  engine::World& world_;
  std::string lastError_;
};

}  // namespace renovo::fuzz
