/*
 * Feeds values of --render-scale to the argument parser and checks the exit code, the parsed
 * fields and the error text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/options.hpp"

namespace renovo::app {
namespace {

TEST(RenderScaleOption, AShareFromAQuarterToOneLandsAndAnythingElseIsAUsageError) {
  struct Case {
    std::vector<std::string> args;
    int code;
    // 0 stands for no fixed number, as without the option and with auto. Rows with code 2 do not
    // compare it.
    float scale;
    bool automatic = false;
  } cases[] = {
      {{}, -1, 0},
      {{"--render-scale", "0.5"}, -1, 0.5f},
      {{"--render-scale=0.25"}, -1, 0.25f},
      {{"--render-scale", "1"}, -1, 1},
      {{"--render-scale", "auto"}, -1, 0, true},
      {{"--render-scale", "0.1"}, 2, 0},
      {{"--render-scale", "1.5"}, 2, 0},
      {{"--render-scale", "half"}, 2, 0},
      {{"--render-scale", "Auto"}, 2, 0},
      {{"--render-scale", ""}, 2, 0},
  };
  for (const Case& c : cases) {
    AppOptions o;
    std::ostringstream out, err;
    const int code = parseArguments(c.args, o, out, err);
    const std::string what = c.args.empty() ? "no option" : c.args.back();
    EXPECT_EQ(code, c.code) << what;
    // Only accepted arguments have fields worth comparing. A refused value must name the range,
    // and "Auto" is refused too, since the word is matched by case.
    if (code == -1) {
      EXPECT_EQ(o.renderScale, c.scale) << what;
      EXPECT_EQ(o.renderScaleAuto, c.automatic) << what;
    } else EXPECT_NE(err.str().find("--render-scale wants a number from 0.25 to 1"), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace renovo::app
