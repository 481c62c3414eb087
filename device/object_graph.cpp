/*
 * Compares two object graphs for exact equality. sameGraph checks class name, library and member
 * names, and hands each member's value to sameGraphValue, which calls sameGraph again for lists of
 * nested objects, so the recursion goes as deep as the graph. Members and list items are matched
 * by position, so the same members in another order make the graphs differ.
 */
#include "platform/object_graph.hpp"

#include <bit>
#include <span>

namespace renovo {
namespace {

// Compares bits because == would call a NaN unequal to itself and 0.0f equal to -0.0f, whose bits
// are 0x00000000 and 0x80000000.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool sameFloats(std::span<const float> a, std::span<const float> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameBits(a[i], b[i])) return false;
  return true;
}

}  // namespace

bool sameGraphValue(const GraphValue& a, const GraphValue& b) {
  // std::get below throws when b holds another alternative than a, so the kinds must match first.
  if (a.data.index() != b.data.index()) return false;
  return std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b.data);
        if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) return sameBits(x, y);
        else if constexpr (std::is_same_v<T, std::vector<float>>) return sameFloats(x, y);
        else if constexpr (std::is_same_v<T, GraphFloatLists>) {
          if (x.size() != y.size()) return false;
          for (std::size_t i = 0; i < x.size(); ++i)
            if (!sameFloats(x[i], y[i])) return false;
          return true;
        } else if constexpr (std::is_same_v<T, std::vector<GraphObject>>) {
          if (x.size() != y.size()) return false;
          for (std::size_t i = 0; i < x.size(); ++i)
            if (!sameGraph(x[i], y[i])) return false;
          return true;
        } else {
          return x == y;
        }
      },
      a.data);
}

bool sameGraph(const GraphObject& a, const GraphObject& b) {
  if (a.className != b.className || a.library != b.library || a.members.size() != b.members.size()) return false;
  for (std::size_t i = 0; i < a.members.size(); ++i)
    if (a.members[i].name != b.members[i].name || !sameGraphValue(a.members[i].value, b.members[i].value)) return false;
  return true;
}

}  // namespace renovo
