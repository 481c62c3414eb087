#pragma once
// Where content files are found: the content folder first, then the folder that the build's
// generators write into (pictures, the house scene and its backdrop template).
#include <string>

namespace renovo::engine {

// RENOVO_GENERATED_DIR from the environment, else the build tree's folder; may be empty.
std::string generatedContentDir();

// contentDir/relative when that file exists, else the generated folder's copy when that
// exists, else contentDir/relative (so that a missing file is reported by its content path).
std::string contentFilePath(const std::string& contentDir, const std::string& relative);

}  // namespace renovo::engine
