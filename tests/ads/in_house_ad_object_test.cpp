// Reading the ad service's answer into an in-house ad record.
#include "ads/in_house_ad_object.hpp"

#include <gtest/gtest.h>

#include "platform/log.hpp"

namespace renovo::ads {
namespace {

TEST(InHouseAdObjectTest, KnownKeysFillTheRecordExtraKeysAreDroppedAbsentOnesKeepTheirDefaults) {
  Log::clearCapture();
  InHouseAdObject ad;
  // Keys match by exact case, so "urlios" counts as an extra key and urliOS stays empty. Only the
  // top level is read: the nested title does not replace "T".
  ASSERT_TRUE(InHouseAdObject::FromJson(
      R"({"id": 7, "title": "T", "description": "D", "image": "https://x/p.png", "urlAndroid": "market://a",
          "rating": 5, "urlios": "wrong case", "nested": {"title": "not this one"}})",
      ad));
  EXPECT_EQ(ad.id, 7);
  EXPECT_EQ(ad.title, "T");
  EXPECT_EQ(ad.description, "D");
  EXPECT_EQ(ad.image, "https://x/p.png");
  EXPECT_EQ(ad.urlAndroid, "market://a");
  EXPECT_EQ(ad.urliOS, "");
  EXPECT_TRUE(Log::captured().empty());

  InHouseAdObject empty;
  // An object without any known key is still a valid answer. It is accepted and leaves the
  // defaults in place.
  ASSERT_TRUE(InHouseAdObject::FromJson("{}", empty));
  EXPECT_EQ(empty.id, 0);
  EXPECT_EQ(empty.title, "");
}

TEST(InHouseAdObjectTest, NonObjectsAndWrongTypesAreRefusedWithOneLineAndChangeNothing) {
  struct Case {
    const char* body;
    const char* line;
  };
  // The cases go from text that doesn't parse, over valid JSON with the wrong root, to known keys
  // of the wrong type. 2147483648 and -2147483649 each lie one past the 32-bit range.
  const Case cases[] = {
      {"", "In-house ad refused: the answer is not valid JSON"},
      {"{\"id\": 1,", "In-house ad refused: the answer is not valid JSON"},
      {"[{\"id\": 1}]", "In-house ad refused: the answer is not a JSON object"},
      {"\"text\"", "In-house ad refused: the answer is not a JSON object"},
      {"null", "In-house ad refused: the answer is not a JSON object"},
      {R"({"id": "2"})", "In-house ad refused: \"id\" is not a 32-bit integer"},
      {R"({"id": 2.5})", "In-house ad refused: \"id\" is not a 32-bit integer"},
      {R"({"id": 2147483648})", "In-house ad refused: \"id\" is not a 32-bit integer"},
      {R"({"id": -2147483649})", "In-house ad refused: \"id\" is not a 32-bit integer"},
      {R"({"title": 3})", "In-house ad refused: \"title\" is not a string"},
      {R"({"id": 1, "urlAndroid": null})", "In-house ad refused: \"urlAndroid\" is not a string"},
      {R"({"image": ["a"]})", "In-house ad refused: \"image\" is not a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Log::clearCapture();
    InHouseAdObject ad;
    // A mark to recognise an untouched record by. In the case with "id": 1 and a null link the id
    // is valid, yet it must still read 0 below, so nothing may be stored before all fields pass.
    ad.title = "before";
    EXPECT_FALSE(InHouseAdObject::FromJson(c.body, ad));
    EXPECT_EQ(ad.title, "before");
    EXPECT_EQ(ad.id, 0);
    EXPECT_EQ(Log::captured(), std::vector<std::string>{c.line});
  }
}

TEST(InHouseAdObjectTest, TheExtremesOfTheIdFit) {
  // The largest and smallest 32-bit values, each one step inside the ids refused above.
  for (const char* body : {R"({"id": 2147483647})", R"({"id": -2147483648})"}) {
    InHouseAdObject ad;
    EXPECT_TRUE(InHouseAdObject::FromJson(body, ad)) << body;
  }
}

TEST(InHouseAdObjectTest, DeeplyNestedAnswersAreRefusedWithoutRecursingIntoThem) {
  Log::clearCapture();
  InHouseAdObject ad;
  // The brackets are balanced, so the text is valid JSON and only its depth can be the reason to
  // refuse it. A parser that calls itself per level could exhaust the stack here.
  const std::string deep = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(InHouseAdObject::FromJson(deep, ad));
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"In-house ad refused: the answer nests deeper than 64 levels"});
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(InHouseAdObject::FromJson("{\"title\": \"" + std::string(200, '[') + "\"}", ad));
  // 200 brackets are more than the 64 levels allowed, so counting those inside strings would have
  // refused this title.
  EXPECT_EQ(ad.title, std::string(200, '['));
}

}  // namespace
}  // namespace renovo::ads
