/*
 * Checks both directions between typed values and script text, and the comparison used on the
 * results. toText and formatValue turn values into text, while parseValue turns a field type and a
 * list of words into a Value or an error message. sameValue then decides whether two Values match,
 * and several parsing tests rely on it for their verdict. A world is passed along because an
 * object reference is looked up by name.
 */
#include <gtest/gtest.h>

#include "app/script/value_text.hpp"
#include "engine/core/world.hpp"
#include "platform/text.hpp"

namespace renovo::app {
namespace {

TEST(LogText, FloatsInShortestFormAndTruthValuesCapitalised) {
  // Negative zero loses its sign, and 1234567 is written out in full, while 1e-7 keeps its
  // exponent.
  const std::pair<float, const char*> cases[] = {{0.5f, "0.5"},          {-0.866f, "-0.866"}, {10.0f, "10"},
                                                 {0.1f, "0.1"},          {-0.0f, "0"},        {1e-7f, "1e-07"},
                                                 {1234567.0f, "1234567"}};
  for (auto [v, text] : cases) EXPECT_EQ(toText(v), text);
  // Widened to double, 0.1f is about 0.10000000149, which would print with all those digits if it
  // were treated as an ordinary double.
  EXPECT_EQ(toText(double{0.1f}), "0.1") << "a float carried as a double keeps its float text";
  EXPECT_EQ(toText(0.1), "0.1");
  EXPECT_EQ(toText(1.0 / 3.0), "0.3333333333333333");
  EXPECT_EQ(toText(true), "True");
  EXPECT_EQ(toText(false), "False");
  EXPECT_EQ(toText(42), "42");
  EXPECT_EQ(toText(Vec3(1, -0.5f, 0)), "1 -0.5 0");
  // A colour is written with its alpha, here the 1 that was not given.
  EXPECT_EQ(toText(Color(1, 0.5f, 0)), "1 0.5 0 1");
}

class ValueText : public ::testing::Test {
 protected:
  engine::World world{"/nonexistent"};
  // Parses words that are expected to be good. The EXPECT puts the parser's message in the test
  // output, and tests of bad input call parseValue directly instead.
  Value parse(const FieldType& type, ScriptArgs words) {
    Value v;
    std::string error;
    EXPECT_TRUE(parseValue(type, words, world, ValueUse::Compare, v, error)) << error;
    return v;
  }
};

TEST_F(ValueText, VectorsAreOneQuotedWordOrOneWordPerNumber) {
  const FieldType vec3 = FieldTraits<Vec3>::type();
  EXPECT_TRUE(sameValue(parse(vec3, {{"1 2.5 -3", true}}), Value(Vec3(1, 2.5f, -3))));
  EXPECT_TRUE(sameValue(parse(vec3, {{"1", false}, {"2.5", false}, {"-3", false}}), Value(Vec3(1, 2.5f, -3))));
  const Value c = parse(FieldTraits<Color>::type(), {{"1 0.5 0", true}});
  EXPECT_EQ(*c.as<Color>(), Color(1, 0.5f, 0, 1)) << "alpha defaults to 1";
  Value v;
  std::string error;
  // The numbers are counted after the quoted word has been split, so "1 2" is one word but two
  // numbers.
  EXPECT_FALSE(parseValue(vec3, {{"1 2", true}}, world, ValueUse::Compare, v, error));
  EXPECT_EQ(error, "wants 3 numbers, got 2");
  EXPECT_FALSE(parseValue(vec3, {{"1 x 2", true}}, world, ValueUse::Compare, v, error));
  EXPECT_EQ(error, "\"x\" is not a number");
}

TEST_F(ValueText, ScalarsAndTheirErrors) {
  // An int field is held as a 64-bit integer in the Value, hence the as<std::int64_t>.
  EXPECT_EQ(*parse(FieldTraits<int>::type(), {{"-12", false}}).as<std::int64_t>(), -12);
  EXPECT_EQ(*parse(FieldTraits<int>::type(), {{"+12", false}}).as<std::int64_t>(), 12);
  EXPECT_EQ(*parse(FieldTraits<bool>::type(), {{"True", false}}).as<bool>(), true);
  EXPECT_EQ(*parse(FieldTraits<bool>::type(), {{"false", false}}).as<bool>(), false);
  // For a string field, none is ordinary text; for a reference it means no object.
  EXPECT_EQ(*parse(FieldTraits<std::string>::type(), {{"none", false}}).as<std::string>(), "none");
  // The range rows hold numbers that a plain cast would cut to something valid: 4294967296 is 2 to
  // the 32nd and would become 0 in 32 bits, as would 256 in 8 bits. Inside a vector, the message
  // names the one bad number and not the whole text.
  const std::tuple<FieldType, const char*, const char*> bad[] = {
      {FieldTraits<int>::type(), "1.5", "\"1.5\" is not an integer"},
      {FieldTraits<int>::type(), "12a", "\"12a\" is not an integer"},
      {FieldTraits<float>::type(), "fast", "\"fast\" is not a number"},
      {FieldTraits<bool>::type(), "yes", "\"yes\" is not true or false"},
      {FieldTraits<Ref<GameObject>>::type(), "Nobody", "no object \"Nobody\""},
      {FieldTraits<int>::type(), "4294967296", "\"4294967296\" is not an integer from -2147483648 to 2147483647"},
      {FieldTraits<std::uint8_t>::type(), "256", "\"256\" is not an integer from 0 to 255"},
      {FieldTraits<float>::type(), "1e39", "\"1e39\" is out of range for a float"},
      {FieldTraits<float>::type(), "inf", "\"inf\" is not a number"},
      {FieldTraits<Vec3>::type(), "1 1e39 0", "\"1e39\" is out of range for a float"},
  };
  for (const auto& [type, word, message] : bad) {
    Value v;
    std::string error;
    EXPECT_FALSE(parseValue(type, {{word, false}}, world, ValueUse::Compare, v, error)) << word;
    EXPECT_EQ(error, message);
  }
}

TEST_F(ValueText, EmptyReferencesAndResourcesAreNoneUnlessQuoted) {
  const Value ref = parse(FieldTraits<Ref<GameObject>>::type(), {{"none", false}});
  // A null reference has to equal both a typed null and an empty Value, so that none matches
  // either form.
  EXPECT_TRUE(sameValue(ref, Value(Ref<Object>())));
  EXPECT_TRUE(sameValue(ref, Value()));
  EXPECT_EQ(formatValue(Value(Ref<Object>())), "none");
  Value v;
  std::string error;
  // Only the quoted flag differs from the parse above. Quoting is how a script can name an object
  // that is really called none.
  EXPECT_FALSE(parseValue(FieldTraits<Ref<GameObject>>::type(), {{"none", true}}, world, ValueUse::Compare, v, error));
  EXPECT_EQ(error, "no object \"none\"") << "a quoted none names an object";
}

TEST(SameValue, FloatsWithinTheTolerance) {
  // The differences are 0.00009 and 0.0002, so the tolerance lies between them.
  EXPECT_TRUE(sameValue(Value(0.5), Value(0.50009)));
  EXPECT_FALSE(sameValue(Value(0.5), Value(0.5002)));
  // 10000.1f is really 10000.099609375, about 0.0004 away from 10000.1. That is more than the
  // 0.0002 refused above, so a fixed tolerance alone would fail here.
  EXPECT_TRUE(sameValue(Value(double{10000.1f}), Value(10000.1))) << "the float nearest to what was written";
  EXPECT_TRUE(sameValue(Value(2.0), Value(std::int64_t{2})));
  EXPECT_FALSE(sameValue(Value(Vec3(1, 2, 3)), Value(Vec3(1, 2, 3.01f))));
  EXPECT_FALSE(sameValue(Value(Value::Array{Value(1)}), Value(Value::Array{Value(1), Value(2)})));
  // A whole number equals the same value as a double, but a truth value does not equal 1.
  EXPECT_FALSE(sameValue(Value(true), Value(1)));
}

}  // namespace
}  // namespace renovo::app
