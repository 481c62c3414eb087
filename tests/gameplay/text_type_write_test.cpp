/*
 * Checks the text that types itself out, and the UTF-16 conversion that decides how many steps it
 * takes. The typewriter tests build a small world with very short frames, switch on an object
 * holding a Text and usually a looping sound, and run the clock to moments halfway between two
 * characters. One character appears as the object is switched on and another after each 0.09
 * seconds, and the sound stops one wait after the last. Other tests interfere while it types: they
 * stop time, switch the object off or change the shown text.
 */
#include "gameplay/text_type_write.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/utf16_text.hpp"
#include "platform/audio.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"

namespace renovo::test {
namespace {

using gameplay::TextTypeWrite;

struct Utf16Case {
  const char* name;
  std::string utf8;
  // The expected length in UTF-16 code units, which is neither the number of bytes nor always the
  // number of characters.
  std::size_t units;
};

class Utf16Units : public ::testing::TestWithParam<Utf16Case> {};

// For example, the accented word has five bytes but four units, and a four-byte character becomes
// two units, so with the exclamation mark it counts 3.
TEST_P(Utf16Units, CountsAsThePhonesStringsDoAndComesBackWhole) {
  const std::u16string units = gameplay::toUtf16(GetParam().utf8);
  EXPECT_EQ(units.size(), GetParam().units);
  EXPECT_EQ(gameplay::toUtf8(units), GetParam().utf8);
}

// The literal with the three-byte character is split before its 5, because a hex escape takes in
// every hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(Texts, Utf16Units,
                         ::testing::Values(Utf16Case{"Ascii", "Sweep", 5}, Utf16Case{"Accents", "Caf\xC3\xA9", 4},
                                           Utf16Case{"ThreeBytes", "\xE2\x82\xAC" "5", 2},
                                           Utf16Case{"AstralPair", "\xF0\x9F\x8F\xA0!", 3}, Utf16Case{"Empty", "", 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// Each bad byte gives its own replacement, so C0 AF gives two. In the other direction, a first
// surrogate without its second is dropped, which lets a half-typed character show nothing.
TEST(Utf16Text, BytesThatAreNotUtf8BecomeReplacementsAndAHalfPairIsLeftOut) {
  EXPECT_EQ(gameplay::toUtf16("a\xFF" "b"), (std::u16string{u'a', 0xFFFD, u'b'}));
  EXPECT_EQ(gameplay::toUtf16("\xC0\xAF"), (std::u16string{0xFFFD, 0xFFFD}));
  EXPECT_EQ(gameplay::toUtf8(std::u16string{u'a', 0xD83C}), "a");
}

class TypeWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    gameplay::registerGameplayClasses();
    Log::clearCapture();
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/content");
    world->newEmptyScene("tutorial");
    // Fine frames, so that a wait ends within a millisecond of its 0.09 seconds.
    world->clock().step = 0.001;
  }
  // The time scale outlives the world, and one test sets it to 0, so it is put back for the tests
  // that follow.
  void TearDown() override {
    Time::setTimeScale(1);
    world.reset();
  }
  // An inactive object with its text (and a sound), then switched on: its creation.
  TextTypeWrite* typewriter(const std::string& story, bool withSound = true) {
    GameObject* o = world->createObject("Tutorial Text", *world->activeScene());
    // The object is off while its parts are added, so the typewriter finds the text and sound
    // complete when it starts.
    o->setActive(false);
    text = o->addComponent<Text>();
    text->text = story;
    if (withSound) {
      sound = o->addComponent<AudioSource>();
      sound->playOnAwake = false;
      // The clip lasts one second and loops, so it falls silent only when the typewriter stops it.
      sound->loop = true;
      sound->clip = std::make_shared<AudioClip>(8000, 1, std::vector<std::int16_t>(8000, 0));
    }
    auto* t = o->addComponent<TextTypeWrite>();
    o->setActive(true);
    return t;
  }
  // Game time has to advance for this loop to end. The small margin absorbs the rounding of many
  // added steps of 0.001, which could otherwise cost an extra frame.
  void runTo(double gameTime) {
    while (world->clock().gameTime < gameTime - 1e-9) world->frame();
  }

  std::unique_ptr<engine::World> world;
  Text* text = nullptr;
  AudioSource* sound = nullptr;
};

TEST_F(TypeWriter, TypesOneCharacterEveryNineHundredthsOfASecondWithItsSound) {
  auto* t = typewriter("Sweep");
  EXPECT_EQ(t->fullText(), "Sweep");
  EXPECT_EQ(text->text, "S");
  EXPECT_TRUE(sound->isPlaying());
  const double t0 = world->clock().gameTime;
  const char* expected[] = {"S", "Sw", "Swe", "Swee", "Sweep"};
  for (int i = 0; i < 5; ++i) {
    // Looks in the middle of each wait: for i = 2 that is 0.225 seconds, between the steps at 0.18
    // and 0.27, when "Swe" is shown.
    runTo(t0 + 0.09 * i + 0.045);
    EXPECT_EQ(text->text, expected[i]) << "at step " << i;
    EXPECT_TRUE(sound->isPlaying());
  }
  // The last character came at 0.36 seconds, but its wait runs to 0.45, so the sound is checked
  // just after that.
  runTo(t0 + 0.09 * 5 + 0.03);
  EXPECT_EQ(text->text, "Sweep");
  EXPECT_FALSE(sound->isPlaying());
}

TEST_F(TypeWriter, AnAstralCharacterTakesTwoStepsAndShowsWholeAfterTheSecond) {
  typewriter("\xF0\x9F\x8F\xA0" "a");
  const double t0 = world->clock().gameTime;
  // The first step has typed only half of the pair, so nothing can be shown yet.
  EXPECT_EQ(text->text, "");
  runTo(t0 + 0.09 + 0.045);
  EXPECT_EQ(text->text, "\xF0\x9F\x8F\xA0");
  runTo(t0 + 0.18 + 0.045);
  EXPECT_EQ(text->text, "\xF0\x9F\x8F\xA0" "a");
}

TEST_F(TypeWriter, AnEmptyTextTypesNothingAndTheSoundStartsAndStopsAtOnce) {
  typewriter("");
  EXPECT_EQ(text->text, "");
  EXPECT_EQ(sound->playCount(), 1);
  EXPECT_FALSE(sound->isPlaying());
}

TEST_F(TypeWriter, WorksWithoutASound) {
  typewriter("ab", /*withSound=*/false);
  runTo(world->clock().gameTime + 0.5);
  EXPECT_EQ(text->text, "ab");
}

TEST_F(TypeWriter, TheTypingWaitsWhileTimeStandsStill) {
  typewriter("abc");
  Time::setTimeScale(0);
  // 120 frames of 0.001 would cover 0.12 seconds, more than one wait, so a second character would
  // appear if the typing ignored the time scale.
  for (int i = 0; i < 120; ++i) world->frame();
  EXPECT_EQ(text->text, "a");
}

// Characters come at 0, 0.09, 0.18 and 0.27 seconds, hence four at 0.315. Switching the object on
// again neither resumes the typing nor starts it over.
TEST_F(TypeWriter, SwitchedOffWhileTypingItStopsWhereItGotAndDoesNotStartAgain) {
  typewriter("Paint the walls");
  const double t0 = world->clock().gameTime;
  runTo(t0 + 0.09 * 3 + 0.045);
  EXPECT_EQ(text->text, "Pain");
  text->gameObject().setActive(false);
  runTo(t0 + 3);
  EXPECT_EQ(text->text, "Pain");
  text->gameObject().setActive(true);
  runTo(t0 + 6);
  EXPECT_EQ(text->text, "Pain");
}

// The element's text is changed after `typed` characters have been typed; each later
// character goes onto the text as it is then.
struct ChangeCase {
  const char* name;
  std::string story;
  // Counted in UTF-16 units, so 1 in the astral case means half a character.
  int typed;
  std::string (*change)(const std::string& shown);
  std::string finished;
};

class TypeWriterChange : public TypeWriter, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(TypeWriterChange, AChangeMadeWhileItTypesStays) {
  const ChangeCase& c = GetParam();
  typewriter(c.story);
  const double t0 = world->clock().gameTime;
  runTo(t0 + 0.09 * (c.typed - 1) + 0.045);
  text->text = c.change(text->text);
  // Runs past the wait of the last unit: five units end at 0.45 seconds and the check is at 0.495,
  // when the sound must have stopped too.
  runTo(t0 + 0.09 * static_cast<double>(gameplay::toUtf16(c.story).size()) + 0.045);
  EXPECT_EQ(text->text, c.finished);
  EXPECT_FALSE(sound->isPlaying());
}

// The expected texts are the change plus whatever was still to come: cleared after "Swe" leaves
// "ep", and replaced after "Sw" gives "Tip: eep".
INSTANTIATE_TEST_SUITE_P(
    Changes, TypeWriterChange,
    ::testing::Values(
        ChangeCase{"PrefixAdded", "Sweep", 1, [](const std::string& s) { return "> " + s; }, "> Sweep"},
        ChangeCase{"Cleared", "Sweep", 3, [](const std::string&) { return std::string(); }, "ep"},
        ChangeCase{"Replaced", "Sweep", 2, [](const std::string&) { return std::string("Tip: "); }, "Tip: eep"},
        // Half a pair typed shows nothing yet; the whole character lands after the change.
        ChangeCase{"DuringAnAstralCharacter", "\xF0\x9F\x8F\xA0" "a", 1,
                   [](const std::string& s) { return s + "x"; }, "x\xF0\x9F\x8F\xA0" "a"}),
    [](const auto& param) { return std::string(param.param.name); });

// The object is already active, so the message comes as the component is added, without running a
// frame.
TEST_F(TypeWriter, WithoutATextElementItSaysSoOnce) {
  GameObject* o = world->createObject("Bare", *world->activeScene());
  o->addComponent<TextTypeWrite>();
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"TextTypeWrite: no Text on Bare"});
}

}  // namespace
}  // namespace renovo::test
