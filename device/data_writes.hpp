#pragma once
// A count of the writes that reached the data folder: a replaced file, a committed settings
// or notifications transaction. Where the folder lives in memory (a browser's, copied to
// IndexedDB), a change of the count is the cue to copy it to lasting storage.
#include <cstdint>

namespace renovo::device {

// Any thread.
void noteDataWritten();
std::uint64_t dataWriteCount();

}  // namespace renovo::device
