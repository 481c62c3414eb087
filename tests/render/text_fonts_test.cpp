// Text laid in a width breaks between words: a word never splits, and a word that does not
// fit makes the whole text smaller instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/text_fonts.hpp"

namespace renovo::test {
namespace {

using engine::TextFonts;

// The words of a text, whatever lines or spaces stand between them.
std::vector<std::string> wordsOf(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string word;
    for (char c : line) {
      if (c == ' ' || c == '\n') {
        if (!word.empty()) out.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    if (!word.empty()) out.push_back(word);
  }
  return out;
}

class TextLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fonts.ready() || !fonts.font(24, false)) GTEST_SKIP() << "no DejaVu Sans to measure with";
  }
  // How wide the text is on one line at `size`.
  int oneLine(const std::string& text, int size) { return fonts.layOut(text, size, false, 0).width; }
  TextFonts fonts;
};

TEST_F(TextLayout, WordsMoveWholeToTheNextLineAndEveryLineFits) {
  struct Case {
    const char* text;
    const char* widest;  // the width is a little more than this word alone
  };
  for (const Case& c : {Case{"Selling machine", "machine"}, Case{"Paint roller", "roller"},
                        Case{"Aim at something and press Use.", "something"},
                        Case{"Grass cutter\nFloor tiles", "cutter"}}) {
    SCOPED_TRACE(c.text);
    const int width = oneLine(c.widest, 24) + 4;
    const auto laid = fonts.layOut(c.text, 24, false, width);
    EXPECT_EQ(laid.pixelSize, 24);
    EXPECT_GT(laid.lines.size(), 1u);
    EXPECT_EQ(wordsOf(laid.lines), wordsOf({c.text}));
    for (const std::string& line : laid.lines) EXPECT_LE(oneLine(line, 24), width) << line;
    EXPECT_LE(laid.width, width);
    EXPECT_GT(laid.height, fonts.layOut(c.widest, 24, false, 0).height);
  }
}

TEST_F(TextLayout, LinesStayWholeWhenTheyFitAndBreakAtLineEndsWithoutAWidth) {
  const std::string text = "Turn right";
  EXPECT_EQ(fonts.layOut(text, 24, false, oneLine(text, 24)).lines, std::vector<std::string>{text});
  EXPECT_EQ(fonts.layOut(text, 24, false, 0).lines, std::vector<std::string>{text});
  const auto two = fonts.layOut("Paused\nfor now", 24, false, 0);
  EXPECT_EQ(two.lines, (std::vector<std::string>{"Paused", "for now"}));
  const auto one = fonts.layOut("Paused", 24, false, 0);
  EXPECT_GT(two.height, one.height);
  EXPECT_TRUE(fonts.layOut("", 24, false, 100).lines.empty());
}

TEST_F(TextLayout, AWordWiderThanTheWidthShrinksTheTextInsteadOfSplitting) {
  for (const char* text : {"PaintRoller", "SellingMachine tool", "Hand FloorTiles"}) {
    SCOPED_TRACE(text);
    // Room for three quarters of the longest word.
    int longest = 0;
    for (const std::string& w : wordsOf({text})) longest = std::max(longest, oneLine(w, 24));
    const int width = longest * 3 / 4;
    const auto laid = fonts.layOut(text, 24, false, width);
    EXPECT_LT(laid.pixelSize, 24);
    EXPECT_GE(laid.pixelSize, TextFonts::MinPixelSize);
    EXPECT_EQ(wordsOf(laid.lines), wordsOf({text}));
    EXPECT_LE(laid.width, width);
    for (const std::string& line : laid.lines) EXPECT_LE(oneLine(line, laid.pixelSize), width) << line;
  }
  // With no size small enough the word stays whole and runs over.
  const auto tiny = fonts.layOut("Wallpaper", 24, false, 3);
  EXPECT_EQ(tiny.pixelSize, TextFonts::MinPixelSize);
  EXPECT_EQ(tiny.lines, std::vector<std::string>{"Wallpaper"});
  EXPECT_GT(tiny.width, 3);
}

}  // namespace
}  // namespace renovo::test
