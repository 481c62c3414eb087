/*
 * Runs small TOML texts through the nesting check with a limit of 4 and compares the line it
 * reports. The table pairs texts that stay at the limit with ones that pass it, and adds strings,
 * comments and unbalanced brackets that could mislead a scanner.
 */
#include "device/toml_nesting.hpp"

#include <gtest/gtest.h>

#include <string>

namespace renovo::device {
namespace {

// Separators go between pieces only: three times "a" with "." gives "a.a.a".
std::string repeat(const std::string& piece, int times, const std::string& separator = "") {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i ? separator : "") + piece;
  return out;
}

struct Case {
  const char* name;
  std::string text;
  std::uint32_t line;  // where it first goes deeper than 4 levels; 0: never
};

TEST(TomlNesting, FindsTheFirstLineThatGoesTooDeep) {
  const std::vector<Case> cases = {
      {"flat keys", "a = 1\nb = \"x\"\n[ads]\nkey = 'v'\n", 0},
      {"a dotted key at the limit", "a.b.c.d = 1\n", 0},
      {"a dotted key past it", "x = 1\n\na.b.c.d.e = 1\n", 3},
      {"blanks and quoted parts", "a . \"b.c.d.e.f\" . 'g' . d = 1\nq = 2\na . b . c . 'd' . e = 1\n", 3},
      {"a header's parts", "[a.b.c]\nd = 1\n", 0},
      {"keys below a header", "[a.b.c]\nd = 1\ne.f = 2\n", 3},
      {"an array of tables is one more", "[[a.b.c]]\nd = 1\n", 2},
      {"a deep header", "[a.b.c.d.e]\n", 1},
      {"arrays", "x = [[[1]]]\ny = [[[[1]]]]\n", 0},
      {"arrays past it", "x = [\n  [[[[1]]]],\n]\n", 2},
      {"inline tables add up", "a.b = { c = { d = 1 } }\na.b = { c = { d.e = 1 } }\n", 2},
      {"inline tables after a comma", "t = { a = 1, b.c.d = 2 }\n", 0},
      {"inline tables after a comma, past it", "t = { a = 1, b.c.d.e = 2 }\n", 1},
      {"floats and dates are no keys", "x = [1.5, 2.5, 3.5, 4.5, 5.5, 6.5]\nd = 1979-05-27T07:32:00.999\n", 0},
      {"dots and brackets in strings", "x = \"a.b.c.d.e.f [[[[[ {{{{{\"\ny = 'a.b.c.d.e.f'\n", 0},
      {"a multi-line string spans lines", "x = \"\"\"\n[[[[[[\na.b.c.d.e.f = 1\n\"\"\"\na.b.c.d.e = 1\n", 5},
      {"a literal multi-line string", "x = '''\na.b.c.d.e.f\n'''\nz.z.z.z.z = 0\n", 4},
      {"escaped quotes stay inside", "x = \"say \\\"a.b.c.d.e.f = [[[[[\\\"\"\nok = 1\n", 0},
      {"a line-ending backslash", "x = \"\"\"one \\\ntwo\"\"\"\na.b.c.d.e = 1\n", 3},
      {"comments", "# a.b.c.d.e.f = [[[[[[\nx = 1 # {{{{{{\n[t] # [[[[[\n", 0},
      {"CRLF line ends", "x = 1\r\ny = 2\r\na.b.c.d.e = 3\r\n", 3},
      {"an unclosed string", "x = \"open\na.b.c.d.e = 1\n", 2},
      {"stray closers", "]]]]}}}}\na.b.c.d.e = 1\n", 2},
      {"forty thousand parts", "[ads]\n" + repeat("a", 40000, ".") + " = 1\n", 2},
      {"forty thousand parts in a header", "[" + repeat("a", 40000, ".") + "]\n", 1},
      {"deep arrays", "x = " + repeat("[", 40000) + repeat("]", 40000) + "\n", 1},
  };
  for (const Case& c : cases) {
    // Cuts the printed text, since the deep array case runs to over 80000 characters.
    EXPECT_EQ(lineNestedDeeperThan(c.text, 4), c.line) << c.name << "\n" << c.text.substr(0, 200);
  }
}

}  // namespace
}  // namespace renovo::device
