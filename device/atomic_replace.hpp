#pragma once
// Replacing a file inside the data folder whole: the bytes go to a temporary file beside
// it (".NAME.tmp-PID-N"), which is synced and renamed over the file, so a crash at any
// point leaves the old or the new content. Entries on the way are checked as
// openDataFile checks them (device/data_file.hpp).
#include <cstddef>
#include <string>
#include <string_view>

namespace renovo::device {

// Empty when `relativePath` inside `dataFolder` now holds `bytes`. Otherwise why not,
// naming the path; the old content is then untouched, and so is anything that is not a
// regular file at the path (a FIFO, a link, a folder). Folders on the way are made.
std::string replaceDataFile(const std::string& dataFolder, std::string_view relativePath, std::string_view bytes);

// For a temporary file name of a replace, the process that made it; 0 for any other name.
int replacingProcess(std::string_view fileName);

// Removes the temporary files that replaces cut short (the game killed while saving)
// left in `dataFolder` and the folders inside it: those whose process no longer runs,
// since another copy of the game may be saving. This process's own count as left over,
// for at start-up it is saving nothing yet (a restarted container hands out the same
// process ids again). Returns how many it removed.
std::size_t removeStaleReplaceFiles(const std::string& dataFolder);

}  // namespace renovo::device
