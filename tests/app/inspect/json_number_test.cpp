/*
 * Checks the text that numbers get in JSON dumps, from jsonNumber through nlohmann's own printing.
 */
#include "app/inspect/json_number.hpp"

#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

namespace renovo::test {
namespace {

// As the dumps print them.
std::string printed(double v) { return nlohmann::json(app::jsonNumber(v)).dump(); }

// A float widened to double carries extra digits: 0.1f arrives as 0.10000000149011612 and must
// still print as 0.1. JSON has no infinity or NaN, so those become null.
TEST(JsonNumber, AFloatPrintsItsShortestTextAndADoubleItsOwnDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},
      {-0.866f, "-0.866"},
      {static_cast<float>(1.0 / 3), "0.33333334"},
      {1.0 / 3, "0.3333333333333333"},
      {0.1, "0.1"},
      {10.0f, "10.0"},
      {1e-45f, "1e-45"},
      {-0.0f, "-0.0"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(printed(c.value), c.text);
  }
}

}  // namespace
}  // namespace renovo::test
