// A value that reaches a field through its table (scene files, copies, messages, scripts)
// is taken only when the field's type holds it; nothing is narrowed on the way in.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo {
namespace {

// Wraps the conversion for one field type in a common signature, so that one table can mix types.
// The converted value is thrown away and just the verdict comes back.
template <class F>
std::function<bool(const Value&)> fits() {
  return [](const Value& v) {
    F out{};
    return FieldTraits<F>::fromValue(v, out);
  };
}

TEST(FieldRanges, ATypeTakesOnlyTheValuesItHolds) {
  const double inf = std::numeric_limits<double>::infinity();
  // Cases sit on both sides of a limit: uint8 takes 255 and refuses 256 and -1, TextAnchor takes 8
  // and refuses 9. The kind of number matters less than its value: an int takes the double -1.0,
  // and a float takes the integer 2^62, far below its largest value. Negative infinity and NaN are
  // refused for float, positive infinity for double.
  const struct {
    const char* type;
    std::function<bool(const Value&)> fits;
    Value value;
    bool taken;
  } cases[] = {
      {"int", fits<int>(), Value(std::int64_t{2147483647}), true},
      {"int", fits<int>(), Value(std::int64_t{2147483648}), false},
      {"int", fits<int>(), Value(std::int64_t{-2147483649LL}), false},
      {"int", fits<int>(), Value(-1.0), true},
      {"uint8", fits<std::uint8_t>(), Value(255), true},
      {"uint8", fits<std::uint8_t>(), Value(256), false},
      {"uint8", fits<std::uint8_t>(), Value(-1), false},
      {"unsigned", fits<unsigned>(), Value(std::int64_t{4294967295}), true},
      {"unsigned", fits<unsigned>(), Value(-1), false},
      {"int64", fits<std::int64_t>(), Value(std::numeric_limits<std::int64_t>::max()), true},
      {"LayerMask", fits<LayerMask>(), Value(std::int64_t{4294967295}), true},
      {"LayerMask", fits<LayerMask>(), Value(std::int64_t{4294967296}), false},
      {"LayerMask", fits<LayerMask>(), Value(-1), false},
      {"TextAnchor", fits<TextAnchor>(), Value(8), true},
      {"TextAnchor", fits<TextAnchor>(), Value(9), false},
      {"float", fits<float>(), Value(3.4028234e38), true},
      {"float", fits<float>(), Value(1e39), false},
      {"float", fits<float>(), Value(-inf), false},
      {"float", fits<float>(), Value(std::nan("")), false},
      {"float", fits<float>(), Value(std::int64_t{1} << 62), true},
      {"double", fits<double>(), Value(1e300), true},
      {"double", fits<double>(), Value(inf), false},
  };
  // The index tells which alternative the value held, which separates an integer case from a
  // floating one of the same type.
  for (const auto& c : cases) EXPECT_EQ(c.fits(c.value), c.taken) << c.type << " " << c.value.data.index();
}

TEST(FieldRanges, TheFieldTypeTellsItsRange) {
  const struct {
    const char* type;
    FieldType t;
    // Limits are held as signed 64-bit numbers, which is why uint64 reports the int64 maximum as
    // its upper end instead of its own.
    std::int64_t min, max;
  } ints[] = {
      {"int", FieldTraits<int>::type(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
      {"uint16", FieldTraits<std::uint16_t>::type(), 0, 65535},
      {"int64", FieldTraits<std::int64_t>::type(), std::numeric_limits<std::int64_t>::min(),
       std::numeric_limits<std::int64_t>::max()},
      {"uint64", FieldTraits<std::uint64_t>::type(), 0, std::numeric_limits<std::int64_t>::max()},
      {"LayerMask", FieldTraits<LayerMask>::type(), 0, 4294967295},
      {"ImageType", FieldTraits<ImageType>::type(), 0, 1},
  };
  for (const auto& c : ints) {
    EXPECT_EQ(c.t.intMin, c.min) << c.type;
    EXPECT_EQ(c.t.intMax, c.max) << c.type;
  }
  // Compared as double; the braces widen the float maximum without rounding, so an exact
  // comparison works.
  EXPECT_EQ(FieldTraits<float>::type().floatMax, double{std::numeric_limits<float>::max()});
  EXPECT_EQ(FieldTraits<double>::type().floatMax, std::numeric_limits<double>::max());
}

}  // namespace
}  // namespace renovo
