// The UI's script commands: press PATH, pointer down|up PATH, toggle PATH on|off,
// type PATH TEXT, locate PATH, and screenshot FILE (window mode).
#include "app/script/script_runner.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_tree.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"

namespace renovo::app {

namespace {

// component() finds the class named by T::ClassName or one derived from it, which is what makes
// the static_cast valid. Missing object, missing component, inactive object and disabled component
// each end the command with their own message, so a returned reference is to an active, enabled
// control.
template <class T>
T& control(ScriptContext& ctx, const std::string& path) {
  GameObject& o = ctx.object(path);
  auto& c = static_cast<T&>(ctx.component(o, T::ClassName));
  if (!o.activeInHierarchy()) ctx.fail(path + " is not active");
  if (!c.enabled()) ctx.fail(std::string(T::ClassName) + " on " + path + " is disabled");
  return c;
}

void requireInteractable(ScriptContext& ctx, const Selectable& s, const std::string& path) {
  if (!s.interactable) ctx.fail(std::string(s.classInfo().name) + " on " + path + " is not interactable");
}

// A player's press under an ad or a dialog lands on that instead: it does nothing here, and
// the log says so.
bool heldByModal(const GameObject& o, const std::string& path) {
  if (!EventSystem::isHeldByModal(o)) return false;
  // Either lookup may give null, and the message then says "a modal panel" instead of the canvas's
  // name.
  const ModalPanel* modal = EventSystem::shownModal();
  const Canvas* canvas = modal ? engine::ui::rootCanvasOf(modal->gameObject()) : nullptr;
  log("Input to " + path + " held back: " + (canvas ? canvas->gameObject().name() : std::string("a modal panel")) +
      " takes all input");
  return true;
}

}  // namespace

// The handlers check the argument count first, since they index args right after it. Those that
// send input test the target before the modal, so a wrong path or a disabled control still fails
// while a dialog is open.
void registerUiCommands(ScriptRunner& runner) {
  runner.addCommand("press", [](const ScriptArgs& args, ScriptContext& ctx) {
    ctx.requireArgs(args, 1, 1, "PATH");
    auto& b = control<Button>(ctx, args[0].text);
    requireInteractable(ctx, b, args[0].text);
    // A press held back by a modal is logged but is not a failure, so the script goes on to its
    // next line.
    if (!heldByModal(b.gameObject(), args[0].text)) b.press();
  });

  runner.addCommand("pointer", [](const ScriptArgs& args, ScriptContext& ctx) {
    ctx.requireArgs(args, 2, 2, "down|up PATH");
    const std::string& which = args[0].text;
    if (which != "down" && which != "up") ctx.fail("wants down or up, not \"" + which + "\"");
    // Does not use control(), because components of different classes may take the pointer;
    // whether one is enabled is tested for each in the loop.
    GameObject& o = ctx.object(args[1].text);
    if (!o.activeInHierarchy()) ctx.fail(args[1].text + " is not active");
    // Returning here also skips the check for zero handlers at the end, so under a modal an object
    // without pointer handlers does not fail.
    if (heldByModal(o, args[1].text)) return;
    int handled = 0;
    // Handlers receive the fixed position (0, 0), not the place of the object on screen.
    const PointerEventData data{Vec2(0, 0), -1};
    std::vector<Ref<Component>> list;
    // The components are copied into refs first because a handler may add or remove components,
    // which could upset a loop over the object's own list. A ref that reads null by its turn is
    // skipped.
    for (const auto& c : o.components()) list.emplace_back(c.get());
    for (auto& r : list) {
      Component* c = r.get();
      if (!c || !c->enabled()) continue;
      if (which == "down") {
        // The handler interface is found by dynamic_cast, and the loop does not stop at the first
        // match: two enabled components that implement it are both called.
        if (auto* h = dynamic_cast<PointerDownHandler*>(c)) {
          h->OnPointerDown(data);
          ++handled;
        }
      } else if (auto* h = dynamic_cast<PointerUpHandler*>(c)) {
        h->OnPointerUp(data);
        ++handled;
      }
    }
    if (handled == 0) ctx.fail(args[1].text + " has nothing that takes pointer-" + which);
  });

  runner.addCommand("toggle", [](const ScriptArgs& args, ScriptContext& ctx) {
    ctx.requireArgs(args, 2, 2, "PATH on|off");
    const std::string& state = args[1].text;
    // Checked before the object is looked up, so a bad state word is reported even when the path
    // is wrong too.
    if (state != "on" && state != "off") ctx.fail("wants on or off, not \"" + state + "\"");
    auto& t = control<Toggle>(ctx, args[0].text);
    requireInteractable(ctx, t, args[0].text);
    // Sets the named state rather than flipping it, so `toggle PATH on` asks for on whatever the
    // state was.
    if (!heldByModal(t.gameObject(), args[0].text)) t.setIsOn(state == "on");
  });

  runner.addCommand("type", [](const ScriptArgs& args, ScriptContext& ctx) {
    ctx.requireArgs(args, 2, 2, "PATH TEXT");
    auto& f = control<InputField>(ctx, args[0].text);
    requireInteractable(ctx, f, args[0].text);
    if (heldByModal(f.gameObject(), args[0].text)) return;
    // As a player who selects everything and types: the text is replaced, one character
    // at a time, and the edit ends.
    f.focus();
    // The old text must go before the loop, or the typed characters would join it. With an empty
    // TEXT the loop does not run, and the field is left cleared with its edit ended.
    f.setTextWithoutNotify("");
    const std::string& text = args[1].text;
    for (std::size_t i = 0; i < text.size();) {
      // n grows over UTF-8 continuation bytes, whose top two bits are 10. "é" is the bytes C3 A9,
      // so n becomes 2 and both go to typeText in one call; sent one by one they would be broken
      // characters.
      std::size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      f.typeText(text.substr(i, n));
      i += n;
    }
    f.endEdit();
  });

  // For a driver outside the game that clicks with real input: where the element's centre
  // is, in window pixels from the top left.
  runner.addCommand("locate", [](const ScriptArgs& args, ScriptContext& ctx) {
    ctx.requireArgs(args, 1, 1, "PATH");
    GameObject& o = ctx.object(args[0].text);
    if (!o.activeInHierarchy()) ctx.fail(args[0].text + " is not active");
    for (const auto& e : engine::ui::elementsInOrder())
      if (e.object == &o) {
        const engine::ScreenState* screen = engine::ScreenState::find(&ctx.world());
        // The height is needed to flip y below; 720 stands in when the world has no ScreenState.
        const float height = screen ? static_cast<float>(screen->height) : 720.0f;
        const Vec2 c = e.screenRect.center();
        // y is turned from counting up to counting down: with height 720 and a centre at y 100,
        // the log shows 620. The casts drop the fraction, so 619.5 becomes 619.
        log("locate " + args[0].text + ": " + std::to_string(static_cast<int>(c.x)) + " " +
            std::to_string(static_cast<int>(height - c.y)));
        return;
      }
    // Reached only when no laid-out element belongs to the object, as a match returns from inside
    // the loop.
    ctx.fail(args[0].text + " is not laid out on a canvas");
  });

  runner.addCommand("screenshot", [](const ScriptArgs& args, ScriptContext& ctx) {
    ctx.requireArgs(args, 1, 1, "FILE");
    // No render system in the world is how headless mode shows itself here.
    auto* render = engine::RenderSystem::find(&ctx.world());
    if (!render) ctx.fail("screenshots need window mode (there is no renderer in headless mode)");
    if (!render->capture(args[0].text)) ctx.fail("cannot write " + args[0].text);
  });
}

}  // namespace renovo::app
