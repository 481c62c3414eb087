/*
 * Tests the reader and the writer against each other. feedNrbf reads the bytes, writes the
 * accepted graph, reads that copy and compares the two graphs without their library names.
 * decodeHexSeed turns the text form of a seed into the bytes to feed.
 */
#include "fuzz/nrbf_feeder.hpp"

#include <stdexcept>

#include "platform/nrbf.hpp"

namespace renovo::fuzz {

namespace {

// Libraries are names the writer may choose for itself; values are what must survive.
void dropLibraries(GraphObject& o) {
  // Goes down into boxed objects too, since a library name left at a deeper level would make equal
  // graphs compare as different.
  o.library.clear();
  for (GraphMember& m : o.members)
    if (auto* box = std::get_if<std::vector<GraphObject>>(&m.value.data))
      for (GraphObject& inner : *box) dropLibraries(inner);
}

}  // namespace

Verdict feedNrbf(std::string_view bytes, std::string* error) {
  NrbfReadResult first = readNrbf(bytes);
  if (!first.root) {
    if (first.error.empty()) reportFault("a refusal without a reason");
    if (error) *error = first.error;
    return Verdict::Refused;
  }
  // Root and error exclude each other: a result has one or the other.
  if (!first.error.empty()) reportFault("a graph that comes with an error: " + first.error);
  std::string again;
  try {
    again = writeNrbf(*first.root);
  } catch (const std::invalid_argument&) {
    // A stream may name a class "", which the writer refuses to name.
    return Verdict::Accepted;
  }
  NrbfReadResult second = readNrbf(again);
  if (!second.root) reportFault("the writer's copy of an accepted graph is refused: " + second.error);
  // Stripped only now, because the writer has to work on the graph exactly as it was read.
  dropLibraries(*first.root);
  dropLibraries(*second.root);
  if (!sameGraph(*first.root, *second.root)) reportFault("the writer's copy of an accepted graph reads differently");
  return Verdict::Accepted;
}

std::string decodeHexSeed(std::string_view text) {
  std::string out;
  // Holds the first digit of a pair, or -1 between pairs. "4a" gives 4 * 16 + 10 = 74; "4 a" gives
  // the same, as blanks and comments leave a waiting digit alone.
  int high = -1;
  bool comment = false;
  for (char c : text) {
    if (comment) {
      comment = c != '\n';
      continue;
    }
    if (c == '#') {
      comment = true;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) throw std::invalid_argument(std::string("not a hexadecimal digit: ") + c);
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  // A digit still waiting at the end has no partner, so the seed is rejected and not cut short.
  if (high >= 0) throw std::invalid_argument("an odd number of hexadecimal digits");
  return out;
}

}  // namespace renovo::fuzz
