#pragma once
// Files inside the data folder, opened without trusting what may have been planted
// there: only a regular file is used, it is opened without blocking (a FIFO would wait
// for a writer for good) and no symbolic link is followed, neither at the file nor at a
// folder on the way. The data folder itself may be reached through a link (players move
// it elsewhere that way); only the entries inside it are checked.
#include <string>
#include <string_view>

namespace renovo::device {

// An open file descriptor, closed with its owner.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();

 private:
  int fd_ = -1;
};

enum class DataFileMode {
  Read,    // an existing file, for reading
  Append,  // made when missing; every write goes to its end
  Write,   // made when missing, emptied when present
};

struct DataFile {
  FileDescriptor fd;     // open when the file may be used
  bool missing = false;  // Read only: nothing is there, which is no refusal
  // Otherwise why not, naming the entry: "\"/data/gamesave.save\" is a FIFO, not a
  // regular file". A caller puts it into its one log line.
  std::string refusal;
};

// Opens `relativePath` ("gamesave.save", "logs/game.log") inside `dataFolder`. Folders
// on the way are made for Append and Write. A path that is empty, absolute or climbs out
// with ".." is refused.
DataFile openDataFile(const std::string& dataFolder, std::string_view relativePath, DataFileMode mode);

// A folder inside the data folder, opened for the *at() calls; with `create`, made when
// missing (with the folders on the way). An empty path is the data folder itself.
DataFile openDataFolder(const std::string& dataFolder, std::string_view relativePath, bool create);

// For files that another library opens itself (SQLite): empty when nothing is at the
// path or a regular file is, else the refusal. Opens nothing.
std::string dataEntryRefusal(const std::string& dataFolder, std::string_view relativePath);

// True when anything at all is at the path, a link or a FIFO included.
bool dataEntryPresent(const std::string& dataFolder, std::string_view relativePath);

// A path as a log line shows it: in double quotes, with quotes, backslashes, control
// characters and bytes that are not UTF-8 escaped, so that the line stays one line.
std::string quotedPath(std::string_view path);

}  // namespace renovo::device
