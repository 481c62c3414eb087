/*
 * Checks how script text becomes words and numbered command lines, and how a word is quoted so
 * that it survives the trip back. splitWords is tested first on single lines, through a table of
 * good ones and a few exact error texts. parseScript is then tested on whole scripts, where
 * comments, blank lines and line ends must not disturb the numbering. The last test feeds
 * quoteWord's result to splitWords, so a change to the quoting rules of one has to be matched in
 * the other.
 */
#include <gtest/gtest.h>

#include "app/script/script_parser.hpp"

namespace renovo::app {
namespace {

using Words = std::vector<ScriptWord>;

struct SplitCase {
  const char* line;
  Words words;
};

class SplitWords : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWords, GivesTheWordsOfALine) {
  std::string error;
  auto words = splitWords(GetParam().line, error);
  // This has to be an ASSERT, because the next line dereferences the result.
  ASSERT_TRUE(words) << error;
  EXPECT_EQ(*words, GetParam().words);
}

// The flag beside each word says whether part of it was quoted, so a"b c"d gives the single word
// "ab cd" with true. Outside quotes a # ends the line even in the middle of a word, as in y#z, and
// a backslash is an ordinary character. Inside quotes the # is plain text and the backslash starts
// an escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitWords,
    ::testing::Values(SplitCase{"a  b\tc ", {{"a", false}, {"b", false}, {"c", false}}},
                      SplitCase{"say \"two words\"", {{"say", false}, {"two words", true}}},
                      SplitCase{R"(x "a \"q\" b")", {{"x", false}, {"a \"q\" b", true}}},
                      SplitCase{R"(x "back\\slash")", {{"x", false}, {"back\\slash", true}}},
                      SplitCase{R"(x back\slash)", {{"x", false}, {"back\\slash", false}}},
                      SplitCase{"x \"\"", {{"x", false}, {"", true}}}, SplitCase{"x # a comment \"", {{"x", false}}},
                      SplitCase{"x y#z", {{"x", false}, {"y", false}}},
                      SplitCase{"x \"# not a comment\"", {{"x", false}, {"# not a comment", true}}},
                      SplitCase{"x a\"b c\"d", {{"x", false}, {"ab cd", true}}}, SplitCase{"   # only a comment", {}}));

TEST(SplitWordsErrors, NameTheProblem) {
  std::string error;
  // Columns count from 1: x, a blank, then the quote at 3.
  EXPECT_FALSE(splitWords("x \"open", error));
  EXPECT_EQ(error, "the quote at column 3 is not closed");
  // The backslash escapes the last quote, which leaves the one at column 3 open.
  EXPECT_FALSE(splitWords(R"(x "ends in \")", error));
  EXPECT_EQ(error, "the quote at column 3 is not closed");
  EXPECT_FALSE(splitWords(R"(x "a\nb")", error));
  EXPECT_EQ(error, R"(unknown escape \n (only \" and \\ are known))");
}

TEST(ParseScript, KeepsLineNumbersAndTheCommandTextWithoutComments) {
  // The input mixes a comment line, a blank line, a CRLF end, indentation and a last line without
  // a newline. Skipped lines still count, so scene is number 3.
  const ParsedScript s = parseScript("# title\n\nscene 0\r\n  expect \"A # B\" active true # why\nframes 2");
  ASSERT_EQ(s.errorLine, 0) << s.error;
  ASSERT_EQ(s.lines.size(), 3u);
  EXPECT_EQ(s.lines[0].number, 3);
  EXPECT_EQ(s.lines[0].command, "scene");
  EXPECT_EQ(s.lines[0].text, "scene 0");
  EXPECT_EQ(s.lines[1].number, 4);
  EXPECT_EQ(s.lines[1].text, "expect \"A # B\" active true");
  EXPECT_EQ(s.lines[1].args, (Words{{"A # B", true}, {"active", false}, {"true", false}}));
  EXPECT_EQ(s.lines[2].number, 5);
  EXPECT_EQ(s.lines[2].args, (Words{{"2", false}}));
}

TEST(ParseScript, StopsAtTheFirstBadLine) {
  const ParsedScript s = parseScript("frames 1\n\nlog \"a\nlog \"b");
  EXPECT_EQ(s.errorLine, 3);
  EXPECT_TRUE(s.lines.empty());
}

TEST(QuoteWord, QuotesOnlyWhenNeededAndReadsBack) {
  EXPECT_EQ(quoteWord("plain"), "plain");
  EXPECT_EQ(quoteWord("Boxes/Red Box"), "\"Boxes/Red Box\"");
  EXPECT_EQ(quoteWord(""), "\"\"");
  // Each text would be changed by splitting if left bare: "#tag" would vanish as a comment, and
  // two blanks would separate two words.
  for (std::string text : {"a \"b\" c", "back\\slash", "#tag", "", "two  blanks"}) {
    std::string error;
    auto words = splitWords(quoteWord(text), error);
    ASSERT_TRUE(words && words->size() == 1) << text;
    EXPECT_EQ(words->front().text, text);
  }
}

}  // namespace
}  // namespace renovo::app
