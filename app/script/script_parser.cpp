/*
 * Cuts script text into commands and writes single words back in the same notation. parseScript
 * goes line by line, passes each to splitWords and keeps those that yield words, with their line
 * number and visible text. The first bad line ends the parse and drops the lines gathered so far,
 * so a caller gets the whole script or an error, not a part.
 */
#include "app/script/script_parser.hpp"

namespace renovo::app {

namespace {
// '\r' counts as a blank, so a line ending in CR LF parses like one ending in LF. '\n' is absent
// because parseScript has already cut the text there.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

std::optional<std::vector<ScriptWord>> splitWords(std::string_view line, std::string& error) {
  std::vector<ScriptWord> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    if (isBlank(line[i])) {
      ++i;
      continue;
    }
    // An unquoted '#' ends the line even inside a word: for `a#b` the word loop stops at '#', `a`
    // is stored, and the next pass breaks here.
    if (line[i] == '#') break;
    // A word runs to the next blank outside quotes; quoted parts join the text around them.
    ScriptWord word;
    // Quotes do not split words: `ab"c d"e` is the single word `abc de`.
    while (i < n && !isBlank(line[i]) && line[i] != '#') {
      if (line[i] != '"') {
        word.text.push_back(line[i++]);
        continue;
      }
      // Set as soon as a quote opens, so a word quoted in part counts as quoted. `""` still
      // reaches push_back below, which is how a script passes an empty argument.
      word.quoted = true;
      // The index of the opening quote is kept for the error message, which counts columns in
      // bytes from 1.
      const std::size_t open = i++;
      bool closed = false;
      while (i < n) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          // A backslash as the last character leaves `closed` false, so it is reported as an
          // unclosed quote.
          if (i >= n) break;
          const char e = line[i++];
          if (e != '"' && e != '\\') {
            error = std::string("unknown escape \\") + e + " (only \\\" and \\\\ are known)";
            return std::nullopt;
          }
          word.text.push_back(e);
          continue;
        }
        word.text.push_back(c);
      }
      if (!closed) {
        error = "the quote at column " + std::to_string(open + 1) + " is not closed";
        return std::nullopt;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

ParsedScript parseScript(std::string_view text) {
  ParsedScript out;
  int number = 0;
  std::size_t start = 0;
  // With `<=`, empty text and the end of a text closed by a newline each give one more empty line.
  // It is numbered but yields no words, so it is not stored.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    ++number;
    std::string error;
    auto words = splitWords(raw, error);
    if (!words) {
      out.errorLine = number;
      out.error = error;
      out.lines.clear();
      return out;
    }
    if (!words->empty()) {
      ScriptLine line;
      line.number = number;
      // The text up to the comment, for messages; a '#' inside quotes is no comment.
      std::string_view shown = raw;
      bool inQuote = false;
      // This scan must follow the quote rules of splitWords, or the shown text would end at a
      // different '#'. Skipping the character after a backslash inside quotes keeps `\"` from
      // ending the quote; outside quotes a backslash is an ordinary character in both.
      for (std::size_t k = 0; k < raw.size(); ++k) {
        if (raw[k] == '\\' && inQuote) {
          ++k;
        } else if (raw[k] == '"') {
          inQuote = !inQuote;
        } else if (raw[k] == '#' && !inQuote) {
          shown = raw.substr(0, k);
          break;
        }
      }
      line.text = std::string(trim(shown));
      line.command = std::move(words->front().text);
      // begin() + 1 is valid because the line has at least one word here.
      line.args.assign(std::make_move_iterator(words->begin() + 1), std::make_move_iterator(words->end()));
      out.lines.push_back(std::move(line));
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

std::string quoteWord(std::string_view text) {
  bool plain = !text.empty();
  for (char c : text)
    if (isBlank(c) || c == '"' || c == '\\' || c == '#' || c == '\n') plain = false;
  if (plain) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // `a "b"` becomes `"a \"b\""`, which splitWords reads back as the same word.
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

}  // namespace renovo::app
