#include "gameplay/save_file.hpp"

#include <istream>
#include <stdexcept>

#include "platform/log.hpp"

namespace renovo::gameplay {

std::string saveFilePath(const Files& files) { return files.dataPath() + SaveFileName; }

bool writeSaveFileTo(Files& files, Save& save) {
  const std::string path = saveFilePath(files);
  std::string bytes;
  try {
    bytes = writeLentSaveFile(save);
  } catch (const std::invalid_argument& e) {
    log("Game not saved: " + std::string(e.what()));
    return false;
  }
  if (!files.replace(path, bytes)) {
    log("Game not saved: " + path + " could not be written");
    return false;
  }
  return true;
}

SaveFileRead readSaveFileQuietly(const Files& files) {
  const std::string path = saveFilePath(files);
  SaveFileRead result;
  if (!files.exists(path)) {
    result.missing = true;
    return result;
  }
  std::string bytes;
  {
    // The file layer's refusal (a FIFO, a link, a folder) names the path and why; it is
    // the reader's one line's reason rather than a line of its own.
    std::string why;
    auto in = files.openRead(path, &why);
    if (!in) {
      result.problem = why.empty() ? path + " cannot be opened" : why;
      return result;
    }
    // In pieces, so that a small file costs a small buffer; one byte over the limit is
    // enough to know the file is too large.
    char piece[64 * 1024];
    while (bytes.size() <= MaxSaveFileBytes && in->read(piece, sizeof piece).gcount() > 0)
      bytes.append(piece, static_cast<std::size_t>(in->gcount()));
    if (in->bad()) {
      result.problem = path + " cannot be read";
      return result;
    }
  }
  if (bytes.size() > MaxSaveFileBytes) {
    result.problem = path + " is larger than 64 MiB";
    return result;
  }
  SaveReadResult read = readSaveFile(bytes);
  if (!read.save) result.problem = read.error;
  result.save = std::move(read.save);
  return result;
}

std::optional<Save> readSaveFileFrom(const Files& files) {
  SaveFileRead read = readSaveFileQuietly(files);
  if (read.missing) log("No game saved!");
  else if (!read.save) log("The saved game cannot be loaded: " + read.problem);
  return std::move(read.save);
}

}  // namespace renovo::gameplay
