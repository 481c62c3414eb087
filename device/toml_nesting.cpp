#include "device/toml_nesting.hpp"

#include <vector>

namespace renovo::device {
namespace {

bool isBareKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Walks the text once, keeping only a stack of open arrays and inline tables, so that
// nothing here recurses however deep the text goes.
class Scanner {
 public:
  Scanner(std::string_view text, int limit) : text_(text), limit_(limit) {}

  std::uint32_t run() {
    while (at_ < text_.size()) {
      const bool tooDeep = mode_ == Mode::LineStart ? lineStart() : mode_ == Mode::Key ? key() : value();
      if (tooDeep) return line_;
    }
    return 0;
  }

 private:
  enum class Mode { LineStart, Key, Value };
  struct Open {
    char close;
    int depth;  // of the array or table itself
  };

  char peek(size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
  int containerDepth() const { return open_.empty() ? tableDepth_ : open_.back().depth; }

  void skipBlanks() {
    while (peek() == ' ' || peek() == '\t') ++at_;
  }
  void skipComment() {
    while (at_ < text_.size() && text_[at_] != '\n') ++at_;
  }
  // At a quote: past the string it opens, counting the lines it spans.
  void skipString() {
    const char quote = text_[at_];
    const bool multiLine = peek(1) == quote && peek(2) == quote;
    at_ += multiLine ? 3 : 1;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\\' && quote == '"') {
        if (peek(1) == '\n') ++line_;
        at_ += 2;
        continue;
      }
      if (c == '\n') {
        if (!multiLine) return;  // an unclosed string: the parser reports it
        ++line_;
      }
      if (c == quote && (!multiLine || (peek(1) == quote && peek(2) == quote))) {
        at_ += multiLine ? 3 : 1;
        // A closing run may hold up to two more quotes that belong to the string.
        while (multiLine && peek() == quote) ++at_;
        return;
      }
      ++at_;
    }
  }
  // The parts of a (dotted) key at the current place.
  int keyParts() {
    int parts = 0;
    for (;;) {
      skipBlanks();
      if (peek() == '"' || peek() == '\'') {
        skipString();
      } else if (isBareKeyCharacter(peek())) {
        while (isBareKeyCharacter(peek())) ++at_;
      } else {
        break;
      }
      ++parts;
      skipBlanks();
      if (peek() != '.') break;
      ++at_;
    }
    return parts;
  }

  bool lineStart() {
    skipBlanks();
    const char c = peek();
    if (c == '\r') {
      ++at_;
    } else if (c == '\n') {
      ++at_;
      ++line_;
    } else if (c == '#') {
      skipComment();
    } else if (c == '[') {
      ++at_;
      const bool arrayOfTables = peek() == '[';
      if (arrayOfTables) ++at_;
      tableDepth_ = keyParts() + (arrayOfTables ? 1 : 0);
      if (tableDepth_ > limit_) return true;
      skipComment();  // the closing brackets and any comment after them
    } else {
      mode_ = Mode::Key;
    }
    return false;
  }

  bool key() {
    const int depth = containerDepth() + keyParts();
    if (depth > limit_) return true;
    skipBlanks();
    if (peek() == '=') {
      ++at_;
      valueDepth_ = depth;
    }
    mode_ = Mode::Value;
    return false;
  }

  bool value() {
    const char c = peek();
    switch (c) {
      case '\n':
        ++at_;
        ++line_;
        if (open_.empty()) mode_ = Mode::LineStart;
        return false;
      case '#':
        skipComment();
        return false;
      case '"':
      case '\'':
        skipString();
        valueDepth_ = -1;
        return false;
      case '[':
      case '{': {
        ++at_;
        // After "key =" the container is the key's own node; inside an array, an element.
        const int depth = valueDepth_ >= 0 ? valueDepth_ : containerDepth() + 1;
        valueDepth_ = -1;
        if (depth > limit_) return true;
        open_.push_back({c == '[' ? ']' : '}', depth});
        if (c == '{') mode_ = Mode::Key;
        return false;
      }
      case ']':
      case '}':
        ++at_;
        if (!open_.empty()) open_.pop_back();
        return false;
      case ',':
        ++at_;
        if (!open_.empty() && open_.back().close == '}') mode_ = Mode::Key;
        return false;
      default:
        ++at_;
        if (c != ' ' && c != '\t' && c != '\r') valueDepth_ = -1;
        return false;
    }
  }

  std::string_view text_;
  int limit_;
  size_t at_ = 0;
  std::uint32_t line_ = 1;
  Mode mode_ = Mode::LineStart;
  int tableDepth_ = 0;   // of the table the last [header] opened
  int valueDepth_ = -1;  // of the value after "key =", until it starts
  std::vector<Open> open_;
};

}  // namespace

std::uint32_t lineNestedDeeperThan(std::string_view text, int limit) { return Scanner(text, limit).run(); }

}  // namespace renovo::device
