// The profile on its own objects, built here: the panels, the field, the picture buttons
// and markers, and the shown name and picture, over the game's generated profile pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/services.hpp"
#include "platform/transform.hpp"
#include "platform/ui.hpp"
#include "services/classes.hpp"
#include "services/switch_panels.hpp"
#include "services/user_profile_controller.hpp"
#include "support/log_lines.hpp"
#include "support/memory_services.hpp"

namespace renovo::test {
namespace {

using studio::SwitchPanels;
using studio::UserProfileController;

// Builds a profile controller by hand over in-memory settings and a fresh scene. A test stores any
// earlier profile first, then calls build(), which enables the controller, then runs a frame,
// which gives it its start. What must happen at which of those two moments is part of what is
// tested.
class UserProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    studio::registerStudioServiceClasses();
    // Swaps the in-memory store in before any controller exists and keeps the services that were
    // there, for TearDown to put back.
    saved = installMemorySettings(settings);
    world = std::make_unique<engine::World>(RENOVO_SOURCE_DIR "/content");
    world->newEmptyScene("profile");
  }
  void TearDown() override {
    // The world goes first, so anything that runs while its objects are destroyed still finds the
    // in-memory settings and not the restored services.
    world.reset();
    Services::install(saved);
  }

  GameObject* make(const std::string& name, GameObject* parent) {
    return engine::World::createObject(name, *world->activeScene(), parent ? &parent->transform() : nullptr);
  }

  // A controller over `pictures` picture buttons and as many markers, enabled (not yet
  // at its first frame) when this returns.
  UserProfileController* build(int pictures) {
    GameObject* root = make("Profile", nullptr);
    // Switched off while the parts are attached. On an active object the controller would be
    // enabled as soon as it is added, before its fields are set.
    root->setActive(false);
    namePanel = make("Name Panel", root);
    picPanel = make("Picture Panel", root);
    field = make("Field", namePanel)->addComponent<InputField>();
    markers = make("Markers", picPanel);
    buttons = make("Pictures", picPanel);
    // Marker i and picture i are matched by their position under the two parents, so both are
    // created in the same order.
    for (int i = 0; i < pictures; ++i) {
      make("Marker " + std::to_string(i), markers);
      make("Picture " + std::to_string(i), buttons)->addComponent<Image>();
    }
    shownPicture = make("Shown Picture", root)->addComponent<Image>();
    shownName = make("Shown Name", root)->addComponent<Text>();
    auto* c = root->addComponent<UserProfileController>();
    c->usernameInputField = field;
    c->usernamePanel = namePanel;
    c->picPanel = picPanel;
    c->selectedPicturesParent = markers;
    c->profilePicturesParent = buttons;
    c->UserProfilePicture = shownPicture;
    c->UserNameText = shownName;
    // Enables the controller with its fields in place. This loads the pictures and the stored
    // profile, while the field and the panels wait for the first frame.
    root->setActive(true);
    return c;
  }

  // Reads each marker's own flag, which does not depend on the panel above it, so markers can be
  // checked while the picture panel is closed.
  std::vector<bool> markersOn() const {
    std::vector<bool> on;
    for (Transform* m : markers->transform().children()) on.push_back(m->gameObject().activeSelf());
    return on;
  }
  // Turns a missing image or sprite into "(none)", so a comparison fails with readable text
  // instead of dereferencing null.
  static std::string spriteName(const Image* image) {
    return image && image->sprite ? image->sprite->name() : std::string("(none)");
  }
  static std::vector<std::string> settingPicLines() { return capturedStartingWith("SettingPic: "); }

  MemorySettings settings;
  Services saved;
  std::unique_ptr<engine::World> world;
  // The pointers from here on belong to objects in the world. build() overwrites all but this
  // fixture's own world and settings, so after a second build they refer to the newer profile.
  GameObject* namePanel = nullptr;
  GameObject* picPanel = nullptr;
  GameObject* markers = nullptr;
  GameObject* buttons = nullptr;
  InputField* field = nullptr;
  Image* shownPicture = nullptr;
  Text* shownName = nullptr;
};

// With no name stored, the first frame opens the setup at the name panel and closes the picture
// panel.
TEST_F(UserProfileTest, TheFirstStartOpensTheNamePanelAndShowsPlayerWithTheFirstPicture) {
  build(6);
  world->frame();
  EXPECT_TRUE(namePanel->activeSelf());
  EXPECT_FALSE(picPanel->activeSelf());
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(shownName->text, "Player");
  EXPECT_EQ(spriteName(shownPicture), "ProfilePictures/0");
  // Showing the defaults stores nothing.
  EXPECT_TRUE(settings.entries().empty());
}

TEST_F(UserProfileTest, EnablingLoadsThePicturesAndTheProfileBeforeTheFirstFrameFillsTheField) {
  settings.setString("profile_username", "Ann");
  settings.setInt("profile_userpic", 3);
  // Four buttons give the numbers 0 to 3, so the stored picture 3 is the last one that has a
  // button.
  build(4);
  EXPECT_EQ(shownName->text, "Ann");
  EXPECT_EQ(spriteName(shownPicture), "ProfilePictures/3");
  EXPECT_EQ(field->text(), "") << "the field is filled on the first frame, not when enabled";
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(spriteName(buttons->transform().child(i)->gameObject().getComponent<Image>()),
              "ProfilePictures/" + std::to_string(i));

  // A stored name: the setup stays closed.
  namePanel->setActive(true);
  picPanel->setActive(true);
  // Both panels were just opened by hand, so their being closed afterwards can come from this
  // frame alone.
  world->frame();
  EXPECT_EQ(field->text(), "Ann");
  EXPECT_FALSE(namePanel->activeSelf());
  EXPECT_FALSE(picPanel->activeSelf());
}

TEST_F(UserProfileTest, EveryEnableLogsOneSettingPicLinePerPictureButton) {
  const std::vector<std::string> fiveButtons{"SettingPic: 0", "SettingPic: 1", "SettingPic: 2", "SettingPic: 3",
                                             "SettingPic: 4"};
  UserProfileController* c = build(5);
  EXPECT_EQ(settingPicLines(), fiveButtons);
  world->frame();
  Log::clearCapture();
  // Disabling must log nothing. Enabling again then repeats the whole set, so the lines belong to
  // each enable and not to the first one.
  c->gameObject().setActive(false);
  EXPECT_TRUE(settingPicLines().empty());
  c->gameObject().setActive(true);
  EXPECT_EQ(settingPicLines(), fiveButtons);
  Log::clearCapture();
  // The same through the component's own switch, with the object staying active throughout.
  c->setEnabled(false);
  c->setEnabled(true);
  EXPECT_EQ(settingPicLines(), fiveButtons);
}

// What is typed into the name field and what must end up in the settings.
struct NameCase {
  const char* name;
  std::string typed;
  std::string stored;
};

class SavingTheName : public UserProfileTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SavingTheName, StoresTheTypedNameOrPlayerThenMovesOnToThePictures) {
  UserProfileController* c = build(6);
  world->frame();
  field->focus();
  field->typeText(GetParam().typed);
  field->endEdit();
  c->SaveUsername();
  // The fallback "(absent)" separates a name that was never stored from a stored "Player", which
  // the empty case expects.
  EXPECT_EQ(settings.getString("profile_username", "(absent)"), GetParam().stored);
  EXPECT_FALSE(namePanel->activeSelf());
  EXPECT_TRUE(picPanel->activeSelf());
  // The shown name follows once the picture is saved.
  EXPECT_EQ(shownName->text, "Player");
  // Saving the picture is the step that refreshes the shown name and closes the setup. Until then
  // the name on display is the one loaded when the controller was enabled.
  c->SavePicture();
  EXPECT_EQ(shownName->text, GetParam().stored);
  EXPECT_FALSE(picPanel->activeSelf());
}

// Just an empty name falls back to "Player". Two blanks count as a name and are stored as typed,
// and the blanks around " Jo " stay.
INSTANTIATE_TEST_SUITE_P(UserProfile, SavingTheName,
                         ::testing::Values(NameCase{"Empty", "", "Player"}, NameCase{"Typed", "Mara", "Mara"},
                                           NameCase{"BlanksKept", "  ", "  "}, NameCase{"NotTrimmed", " Jo ", " Jo "}),
                         [](const auto& param) { return std::string(param.param.name); });

// A run of picture choices on a profile with four pictures, the marker states it leaves and the
// number that is then saved.
struct SelectionCase {
  const char* name;
  std::vector<int> choices;
  std::vector<bool> markers;  // after the last choice
  int saved;
};

class ChoosingAPicture : public UserProfileTest, public ::testing::WithParamInterface<SelectionCase> {};

// Choosing switches markers and remembers the number separately. For {2, 4} the choice of 2 is
// remembered, then 4 lies past the last index 3, so it turns every marker off but leaves the
// remembered 2, and 2 is saved.
TEST_P(ChoosingAPicture, MarksOnlyTheChosenOneAndSavesTheLastChoiceInRange) {
  const SelectionCase& c = GetParam();
  // A stored name keeps the setup closed on the first frame, so the panel states at the end are
  // the work of SavePicture.
  settings.setString("profile_username", "Ann");
  UserProfileController* profile = build(4);
  world->frame();
  for (int n : c.choices) profile->selectPicture(n);
  EXPECT_EQ(markersOn(), c.markers);
  // Opened by hand so that SavePicture has something to close.
  picPanel->setActive(true);
  profile->SavePicture();
  // The fallback -1 matches none of the expected numbers, so a save that never happened cannot
  // pass.
  EXPECT_EQ(settings.getInt("profile_userpic", -1), c.saved);
  EXPECT_EQ(spriteName(shownPicture), "ProfilePictures/" + std::to_string(c.saved));
  EXPECT_FALSE(picPanel->activeSelf());
  EXPECT_FALSE(namePanel->activeSelf());
}

// With no choice made the markers stay on as build() created them, since nothing but a choice
// touches them, and picture 0 is saved.
INSTANTIATE_TEST_SUITE_P(
    UserProfile, ChoosingAPicture,
    ::testing::Values(SelectionCase{"NoChoiceSavesTheFirst", {}, {true, true, true, true}, 0},
                      SelectionCase{"One", {2}, {false, false, true, false}, 2},
                      SelectionCase{"TheLast", {3}, {false, false, false, true}, 3},
                      SelectionCase{"ChangedMind", {1, 3, 0}, {true, false, false, false}, 0},
                      SelectionCase{"PastTheEndKeepsTheEarlierChoice", {2, 4}, {false, false, false, false}, 2},
                      SelectionCase{"NegativeKeepsTheEarlierChoice", {1, -1}, {false, false, false, false}, 1},
                      SelectionCase{"OutOfRangeFirstSavesTheFirst", {99}, {false, false, false, false}, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UserProfileTest, TheNextStartAfterTheSetupKeepsThePanelsClosedAndShowsTheProfile) {
  UserProfileController* first = build(6);
  world->frame();
  // Stores "Player" from the empty field. That stored name is what keeps the panels closed on the
  // second start.
  first->SaveUsername();  // nothing typed
  first->selectPicture(4);
  first->SavePicture();
  // Removes the first profile, so the search further down must find exactly one controller. The
  // settings live in the fixture and carry the profile over.
  destroy(&first->gameObject());

  build(6);
  world->frame();
  EXPECT_FALSE(namePanel->activeSelf());
  EXPECT_FALSE(picPanel->activeSelf());
  EXPECT_EQ(field->text(), "Player");
  EXPECT_EQ(shownName->text, "Player");
  EXPECT_EQ(spriteName(shownPicture), "ProfilePictures/4");
  // A new controller starts its choice from the first picture again.
  auto again = findObjectsOfType<UserProfileController>(true);
  ASSERT_EQ(again.size(), 1u);
  // The controller shows picture 4 but its choice starts at 0, so saving without choosing replaces
  // the stored 4.
  again[0]->SavePicture();
  EXPECT_EQ(settings.getInt("profile_userpic", -1), 0);
}

TEST_F(UserProfileTest, ReopeningTheSetupShowsTheNamePanelAndHidingClosesBoth) {
  settings.setString("profile_username", "Ann");
  UserProfileController* c = build(6);
  world->frame();
  // Opens the later step by hand, to show that reopening goes back to the name panel from wherever
  // the setup stood.
  picPanel->setActive(true);
  c->ShowUserProfileSetup();
  EXPECT_TRUE(namePanel->activeSelf());
  EXPECT_FALSE(picPanel->activeSelf());
  c->HideUserProfileSetup();
  EXPECT_FALSE(namePanel->activeSelf());
  EXPECT_FALSE(picPanel->activeSelf());
}

// No frame is run, since enabling alone loads the profile. A number with no sprite behind it
// affects the picture and not the name.
TEST_F(UserProfileTest, APictureNumberWithoutASpriteLeavesTheImageBlank) {
  settings.setString("profile_username", "Ann");
  settings.setInt("profile_userpic", 4000);
  shownPicture = nullptr;
  build(1);
  EXPECT_EQ(spriteName(shownPicture), "(none)");
  EXPECT_EQ(shownName->text, "Ann");
}

TEST_F(UserProfileTest, WithoutASettingsStoreEachStepSaysSoAndMovesNoPanel) {
  // Copies the current services and takes out the settings alone, so everything else keeps
  // working. It is installed before build(), because enabling is the first step that needs the
  // store. TearDown puts the saved services back.
  Services none = Services::current();
  none.settings = nullptr;
  Services::install(none);
  UserProfileController* c = build(2);
  world->frame();
  c->SaveUsername();
  c->SavePicture();
  // The lines follow the order of the calls: enabling, the first frame, then the two saves. Each
  // step reports for itself instead of relying on an earlier message.
  const std::vector<std::string> expected{"UserProfileController.LoadUserPicture: there is no settings store",
                                          "UserProfileController.Start: there is no settings store",
                                          "UserProfileController.SaveUsername: there is no settings store",
                                          "UserProfileController.SavePicture: there is no settings store"};
  EXPECT_EQ(capturedStartingWith("UserProfileController."), expected);
  // Not even the default "Player" is shown, and the panels stay open as they were created.
  EXPECT_EQ(shownName->text, "");
  EXPECT_TRUE(namePanel->activeSelf());
  EXPECT_TRUE(picPanel->activeSelf());
}

// Reuses the world and settings of the profile fixture but never calls build(), so its profile
// pointers stay null here.
class SwitchPanelsTest : public UserProfileTest {
 protected:
  void SetUp() override {
    UserProfileTest::SetUp();
    menu = make("Menu", nullptr);
    panel = make("Panel", nullptr);
    panel->setActive(false);
    GameObject* holder = make("Profile Toggle", nullptr);
    // The toggle goes on before SwitchPanels, which looks for it as soon as it is added and logs a
    // line when there is none. The two panels may be assigned later, since they are needed when
    // the toggle switches.
    toggle = holder->addComponent<Toggle>();
    auto* s = holder->addComponent<SwitchPanels>();
    s->Menu = menu;
    s->Panel = panel;
  }
  GameObject* menu = nullptr;
  GameObject* panel = nullptr;
  Toggle* toggle = nullptr;
};

TEST_F(SwitchPanelsTest, OffShowsThePanelAndOnShowsTheMenu) {
  world->frame();
  ASSERT_TRUE(toggle->isOn());
  // The toggle starts on, so the first press turns it off and shows the panel, and the second
  // turns it on and brings the menu back.
  ASSERT_TRUE(toggle->press());
  EXPECT_FALSE(menu->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  ASSERT_TRUE(toggle->press());
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(SwitchPanelsTest, WithoutAToggleItSaysSoOnceAndStillSwitchesWhenCalled) {
  Log::clearCapture();
  GameObject* bare = make("Bare", nullptr);
  auto* s = bare->addComponent<SwitchPanels>();
  // The line is there without a frame having run, so the missing toggle is reported when the
  // component is added.
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"SwitchPanels: Bare has no Toggle; its panels never switch"});
  s->Menu = menu;
  s->Panel = panel;
  // Calls the handler directly with the off state, which shows the panel just as a real press
  // would.
  s->OnToggleClick(false);
  EXPECT_FALSE(menu->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace renovo::test
