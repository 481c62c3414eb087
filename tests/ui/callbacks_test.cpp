/*
 * Loads a scene whose controls are bound to a UiProbe and checks that presses, typing and pointer
 * events reach it through those bindings. SetUp loads the scene and then finds the probe, and the
 * tests look controls up by path. The probe's count, text, number and flag record what the
 * bindings did, so they are read after a control is used. The template test makes its own copies
 * of a dialog, and the bad-binding test fills a list of its own.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_system.hpp"
#include "platform/resources.hpp"
#include "platform/ui.hpp"
#include "ui/ui_probe.hpp"

namespace renovo::test {
namespace {

class Callbacks : public ContentWorldTest {
 protected:
  void SetUp() override {
    ContentWorldTest::SetUp();
    // If the scene does not load, the assertion ends SetUp here and GoogleTest skips the test's
    // body, so the unset probe is not used.
    ASSERT_TRUE(world->loadSceneNow(1));
    probe = GameObject::find("Canvas/Probe")->getComponent<UiProbe>();
    ASSERT_TRUE(probe);
  }
  template <class T>
  T* at(const char* path) {
    GameObject* o = GameObject::find(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  UiProbe* probe = nullptr;
};

TEST_F(Callbacks, AButtonRunsItsBindingsInOrderWithTheirArguments) {
  auto* play = at<Button>("Canvas/Play");
  ASSERT_TRUE(play);
  EXPECT_EQ(play->onClick.resolvableCount(play), 4);
  int listened = 0;
  // The listener notes the count at the moment it runs. It sees 6, the final count, so the
  // bindings that raise it had finished by then.
  play->onClick.addListener([&] { listened = probe->count; });
  EXPECT_TRUE(play->press());
  EXPECT_EQ(probe->count, 6);
  EXPECT_EQ(probe->text, "two words");
  EXPECT_FLOAT_EQ(probe->number, 2.5f);
  EXPECT_EQ(listened, 6);  // listeners after the bindings
  // A binding whose object is not found is logged, and the others still take effect.
  EXPECT_TRUE(logged("Callback \"Nowhere UiProbe.Hit\" cannot run: no object \"Nowhere\""));
}

TEST_F(Callbacks, ANonInteractableButtonDoesNothing) {
  auto* play = at<Button>("Canvas/Play");
  play->interactable = false;
  EXPECT_FALSE(play->press());
  // Made interactable again, so that the second refusal comes from the inactive object alone.
  play->interactable = true;
  play->gameObject().setActive(false);
  EXPECT_FALSE(play->press());
  EXPECT_EQ(probe->count, 0);
}

TEST_F(Callbacks, TogglesPassTheirNewValueAndShowTheirCheckMark) {
  auto* sound = at<Toggle>("Canvas/Sound");
  GameObject* check = GameObject::find("Canvas/Sound/Check");
  ASSERT_TRUE(sound && check);
  std::vector<bool> heard;
  sound->onValueChanged.addListener([&](bool on) { heard.push_back(on); });
  EXPECT_TRUE(sound->isOn());
  EXPECT_TRUE(sound->press());
  EXPECT_FALSE(sound->isOn());
  EXPECT_FALSE(probe->flag);
  EXPECT_FALSE(check->activeSelf());
  sound->setIsOn(true);
  EXPECT_TRUE(probe->flag);
  EXPECT_TRUE(check->activeSelf());
  sound->setIsOn(true);  // no change, no call
  // The press turned it off and the first setIsOn(true) turned it on; the repeated one added
  // nothing.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(probe->count, 2);
  sound->setIsOnWithoutNotify(false);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Callbacks, InputFieldsKeepToTheirLimitAndReportTheEndOfAnEdit) {
  auto* name = at<InputField>("Canvas/Name");
  ASSERT_TRUE(name);
  name->focus();
  name->typeText("Ann");
  name->typeText("abelle");
  // After "Ann" there is room for two more characters, so "abelle" is cut to "ab" and not refused
  // as a whole.
  EXPECT_EQ(name->text(), "Annab");
  name->backspace();
  EXPECT_EQ(name->text(), "Anna");
  EXPECT_EQ(probe->count, 3);  // three changes of the text
  EXPECT_EQ(probe->text, "");
  name->endEdit();
  EXPECT_EQ(probe->text, "Anna");
  EXPECT_FALSE(name->isFocused());
  name->typeText("x");  // not focused: ignored
  EXPECT_EQ(name->text(), "Anna");
}

TEST_F(Callbacks, BindingsShowAndHideObjects) {
  GameObject* panel = GameObject::find("Canvas/Panel");
  EXPECT_TRUE(at<Button>("Canvas/HidePanel")->press());
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Callbacks, EveryCopyOfATemplateCallsItsOwnObjects) {
  auto dialog = Resources::load<Template>("Dialog");
  ASSERT_TRUE(dialog);
  // Both copies exist before the press, so a binding that looked its objects up by name across the
  // whole world could reach the wrong copy.
  GameObject* first = instantiate(*dialog);
  GameObject* second = instantiate(*dialog);
  ASSERT_TRUE(second->transform().find("OK")->gameObject().getComponent<Button>()->press());
  EXPECT_EQ(second->transform().find("Label")->gameObject().getComponent<UiProbe>()->count, 1);
  EXPECT_EQ(first->transform().find("Label")->gameObject().getComponent<UiProbe>()->count, 0);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_TRUE(first->activeSelf());
}

TEST_F(Callbacks, BadBindingsSayWhatIsWrong) {
  const struct {
    const char* binding;
    const char* message;
  } cases[] = {
      {"Canvas/Probe", "expected \"PATH CLASS.OPERATION [ARGUMENT]\""},
      {"Canvas/Probe Nope.Hit", "no component class \"Nope\""},
      {"Canvas/Probe Button.press", "\"Canvas/Probe\" has no Button"},
      {"Canvas/Probe UiProbe.Jump", "UiProbe has no operation \"Jump\""},
      {"Canvas/Probe UiProbe.Add many", "\"many\" is not an integer"},
      {"Canvas/Probe UiProbe.Hit 3", "UiProbe.Hit takes no argument"},
      {"Canvas/Probe GameObject.Destroy", "GameObject has no operation \"Destroy\""},
  };
  CallbackList list;
  for (const auto& c : cases) list.bindings = {c.binding};
  for (const auto& c : cases) {
    // The last case's lines are cleared, so the message has to come from this invoke.
    Log::clearCapture();
    list.bindings = {c.binding};
    list.invoke(probe);
    EXPECT_TRUE(logged(c.message)) << c.binding;
  }
  EXPECT_EQ(probe->count, 0);
}

TEST_F(Callbacks, PointerEventsRunTheirListsOnDownAndUp) {
  auto* hold = GameObject::find("Canvas/Hold");
  auto& ui = engine::UiSystem::of(*world);
  const Vec2 centre = hold->getComponent<RectLayout>()->screenRect().center();
  // Hold is the last sibling with a picture at the centre, so it is on top there.
  ui.pointerDown(3, centre);
  // Down brings the count to 100 and up adds 1000, so the total tells the two events apart.
  EXPECT_EQ(probe->count, 100);
  EXPECT_TRUE(ui.isPointerOverUi(3));
  ui.pointerUp(3, {0, 0});  // released elsewhere: still the up event
  EXPECT_EQ(probe->count, 1100);
  EXPECT_FALSE(ui.isPointerOverUi(3));
}

}  // namespace
}  // namespace renovo::test
