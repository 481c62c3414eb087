/*
 * Checks that what the script parser reports agrees with the text it was given. feedScript parses
 * the text, splits it separately with rawLines, and matches line numbers and errors against that
 * split. Each parsed line then goes to checkLine with its raw line, where its words must survive
 * two trips through splitWords: from the shown text, and from the words written back with
 * quoteWord.
 */
#include "fuzz/script_feeder.hpp"

#include <string>
#include <vector>

#include "app/script/script_parser.hpp"

namespace renovo::fuzz {

namespace {

using app::ScriptWord;

// Text after the last line break counts as a line even when empty: "a\n" gives "a" and "", and an
// empty text gives one empty line. The views point into text, which must outlive them.
std::vector<std::string_view> rawLines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

std::string where(int number) { return "line " + std::to_string(number) + ": "; }

void checkLine(const app::ScriptLine& line, std::string_view raw) {
  // Puts the command in front of its arguments, so that positions match those of a split line: a
  // command with two arguments makes three words, the command being word 0.
  std::vector<ScriptWord> words{{line.command, false}};
  words.insert(words.end(), line.args.begin(), line.args.end());

  if (raw.find(line.text) == std::string_view::npos)
    reportFault(where(line.number) + "the shown text \"" + line.text + "\" is not on the line");

  std::string error;
  auto again = app::splitWords(line.text, error);
  if (!again) reportFault(where(line.number) + "the shown text does not split: " + error);
  // The counts are compared first, because the loop below indexes both lists by the same i.
  if (again->size() != words.size())
    reportFault(where(line.number) + "the shown text splits into " + std::to_string(again->size()) +
                " words, the line into " + std::to_string(words.size()));
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The command's quoted flag is not kept, so only its text can be compared.
    const bool same = i == 0 ? (*again)[i].text == words[i].text : (*again)[i] == words[i];
    if (!same) reportFault(where(line.number) + "word " + std::to_string(i) + " differs in the shown text");
  }

  std::string written;
  // Joins the quoted words with single spaces. A word that holds a blank must come back as one
  // word, which is what this trip tests.
  for (const ScriptWord& w : words) written += (written.empty() ? "" : " ") + app::quoteWord(w.text);
  auto back = app::splitWords(written, error);
  if (!back) reportFault(where(line.number) + "the written-back words do not split: " + error);
  if (back->size() != words.size())
    reportFault(where(line.number) + "written back as \"" + written + "\", the words split differently");
  // Only the text is compared here, not the quoted flag.
  for (std::size_t i = 0; i < words.size(); ++i)
    if ((*back)[i].text != words[i].text)
      reportFault(where(line.number) + "word " + std::to_string(i) + " does not survive quoteWord: \"" + written +
                  "\"");
}

}  // namespace

Verdict feedScript(std::string_view text) {
  const app::ParsedScript parsed = app::parseScript(text);
  const auto raw = rawLines(text);
  const int lineCount = static_cast<int>(raw.size());
  // Line numbers start at 1, so 0 means that there was no error. A failed script must bring a
  // message, a line inside the text and no parsed lines.
  if (parsed.errorLine != 0) {
    if (parsed.error.empty()) reportFault(where(parsed.errorLine) + "an error without a message");
    if (parsed.errorLine < 1 || parsed.errorLine > lineCount)
      reportFault(where(parsed.errorLine) + "the error is outside the text's " + std::to_string(lineCount) + " lines");
    if (!parsed.lines.empty()) reportFault("a script with an error still has lines");
    return Verdict::Refused;
  }
  if (!parsed.error.empty()) reportFault("an error message without an error line: " + parsed.error);
  int previous = 0;
  for (const app::ScriptLine& line : parsed.lines) {
    // Numbers must rise strictly but may leave gaps. Starting from 0 also rules out numbers below
    // 1, so number - 1 is a valid index into raw.
    if (line.number <= previous || line.number > lineCount)
      reportFault(where(line.number) + "out of order or outside the text");
    previous = line.number;
    checkLine(line, raw[static_cast<std::size_t>(line.number - 1)]);
  }
  return Verdict::Accepted;
}

}  // namespace renovo::fuzz
