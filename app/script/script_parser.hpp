#pragma once
// The script format: one command a line, `#` starts a comment, arguments separated by
// blanks and double-quoted when they hold blanks (with \" and \\ escapes).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text_word.hpp"

namespace renovo::app {

// The words values are read from: a script's words are the value reader's.
using ScriptWord = engine::TextWord;
using ScriptArgs = std::vector<ScriptWord>;

struct ScriptLine {
  int number = 0;       // from 1
  std::string text;     // the command as written, without comment and outer blanks
  std::string command;  // the first word
  ScriptArgs args;      // the words after it
};

// The words of one line; nullopt with `error` set for an unclosed quote or a bad escape.
std::optional<std::vector<ScriptWord>> splitWords(std::string_view line, std::string& error);

struct ParsedScript {
  std::vector<ScriptLine> lines;  // blank and comment-only lines left out
  int errorLine = 0;              // 0: no error
  std::string error;
};
ParsedScript parseScript(std::string_view text);

// A word as a script would write it: quoted (with escapes) when it is empty or holds
// blanks, quotes, backslashes or '#'.
std::string quoteWord(std::string_view text);

}  // namespace renovo::app
