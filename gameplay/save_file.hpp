#pragma once
// The save file in the data folder: replaced whole or not at all, and read within a bound.
#include <cstddef>
#include <optional>
#include <string>

#include "gameplay/save.hpp"
#include "platform/files.hpp"

namespace renovo::gameplay {

// After the data folder's path.
inline constexpr const char* SaveFileName = "/gamesave.save";
// Past this the file is no save of ours; the reader would refuse it anyway.
inline constexpr std::size_t MaxSaveFileBytes = std::size_t{64} << 20;

std::string saveFilePath(const Files& files);

// False (with a "Game not saved: " line) when the record cannot be written or the file
// cannot be replaced; the earlier save is then still there. The record is as it was after.
bool writeSaveFileTo(Files& files, Save& save);

// The saved record, or why there is none, for a reader that says it in its own words.
struct SaveFileRead {
  std::optional<Save> save;
  bool missing = false;  // no save at all, which is no fault
  std::string problem;   // otherwise why the file cannot be used
};
SaveFileRead readSaveFileQuietly(const Files& files);

// The saved record; none, with one line, when there is no save, or its file cannot be
// read, is too large or does not decode.
std::optional<Save> readSaveFileFrom(const Files& files);

}  // namespace renovo::gameplay
