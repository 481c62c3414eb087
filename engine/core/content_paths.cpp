/*
 * Chooses a content file's path by probing the disk on each call, so a file generated while the
 * program runs is found the next time. An environment variable that is set but empty counts as
 * unset.
 */
#include "engine/core/content_paths.hpp"

#include <cstdlib>
#include <filesystem>

#ifndef RENOVO_GENERATED_DIR
#define RENOVO_GENERATED_DIR ""
#endif

namespace renovo::engine {

std::string generatedContentDir() {
  if (const char* env = std::getenv("RENOVO_GENERATED_DIR"); env && *env) return env;
  return RENOVO_GENERATED_DIR;
}

std::string contentFilePath(const std::string& contentDir, const std::string& relative) {
  namespace fs = std::filesystem;
  const std::string own = contentDir + "/" + relative;
  // With an error_code, exists returns false on a failure instead of throwing, and the search
  // moves on to the next candidate.
  std::error_code ec;
  if (fs::exists(own, ec)) return own;
  const std::string generated = generatedContentDir();
  if (!generated.empty()) {
    const std::string built = generated + "/" + relative;
    if (fs::exists(built, ec)) return built;
  }
  return own;
}

}  // namespace renovo::engine
