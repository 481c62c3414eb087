/*
 * Turns queued pointer, text and key events, the pad and the shortcuts into presses, clicks,
 * scrolling and typing on the UI. The queue functions only store events; dispatch replays them in
 * the Input stage, while stepGamepad runs after the input system's step. Both end in pointerDown
 * and pointerUp, where presses_ holds one Press per pointer id and decides what the release does.
 * Shortcuts press as pointers with ids of their own, so hitTest applies the same modal, clipping
 * and interactable rules to them as to a finger.
 */
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <iterator>

#include "engine/core/screen.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui_tree.hpp"
#include "platform/input.hpp"

namespace renovo {

// The pressed_ flag is set through here when a press begins and cleared when it ends or turns into
// a drag.
struct UiAccess {
  static void setPressed(Selectable& s, bool on) { s.pressed_ = on; }
};

namespace {

// An enabled Selectable counts even without a graphic that takes hits; a plain Graphic counts only
// with raycastTarget set.
bool isTarget(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->enabled()) continue;
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) return true;
    if (dynamic_cast<const Selectable*>(c.get())) return true;
  }
  return false;
}

// The nearest control at or above the object.
Selectable* controlOf(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->alive() && s->enabled()) return s;
    // Tested after the components, so a control on the canvas object itself is still found, but
    // nothing above that canvas is.
    if (t->gameObject().getComponent<Canvas>()) break;
  }
  return nullptr;
}

// Returns the object and not the handler, so that sendTo can call each enabled Handler on it and
// the press can keep a Ref to it until the release.
template <class Handler>
GameObject* handlerAbove(GameObject& o) {
  for (Transform* t = &o.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components())
      if (c->alive() && c->enabled() && dynamic_cast<Handler*>(c.get())) return &t->gameObject();
    if (t->gameObject().getComponent<Canvas>()) break;
  }
  return nullptr;
}

ScrollView* scrollViewAbove(GameObject& o) {
  for (Transform* t = &o.transform(); t; t = t->parent()) {
    if (auto* v = t->gameObject().getComponent<ScrollView>(); v && v->enabled()) return v;
    if (t->gameObject().getComponent<Canvas>()) break;
  }
  return nullptr;
}

// Used as a divisor by pointerMove, so a scale that is not positive becomes 1.
float pixelsPerUnit(const GameObject& o) {
  const Canvas* c = engine::ui::rootCanvasOf(o);
  const float s = c ? c->scaleFactor() : 1.0f;
  return s > 0 ? s : 1.0f;
}

template <class Handler, class Call>
void sendTo(GameObject* o, Call call) {
  // Null is allowed: the search for a handler may have found none.
  if (!o || !o->activeInHierarchy()) return;
  // Copy: a handler may add or remove components.
  std::vector<Ref<Component>> list;
  for (const auto& c : o->components()) list.emplace_back(c.get());
  // Each Ref is read again just before its call, so a component that an earlier handler disabled
  // is passed over.
  for (auto& r : list)
    if (Component* c = r.get(); c && c->enabled())
      if (auto* h = dynamic_cast<Handler*>(c)) call(*h);
}

}  // namespace

GameObject* EventSystem::hitTest(Vec2 point) {
  const auto elements = engine::ui::elementsInOrder();
  // Nothing below a shown modal panel's canvas is reached.
  const ModalPanel* modal = shownModal();
  const Canvas* floor = modal ? engine::ui::rootCanvasOf(modal->gameObject()) : nullptr;
  bool onFloor = false;
  // Backwards through the drawing order, so the element drawn last, on top, is asked first.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    // Canvases above the modal's are passed before onFloor is set and stay reachable. With game,
    // modal and alert from bottom to top, the alert's elements are tested, then the modal's, and
    // the first one of the game ends the walk.
    if (floor) {
      if (it->canvas == floor) onFloor = true;
      else if (onFloor) break;
    }
    if (!it->screenRect.contains(point)) continue;
    if (it->clipped && !it->clip.contains(point)) continue;
    auto* tester = it->canvas->gameObject().getComponent<CanvasHitTester>();
    // A canvas without an enabled CanvasHitTester takes no hits, so a press goes through it to
    // what lies below.
    if (!tester || !tester->enabled()) continue;
    if (!isTarget(*it->object)) continue;
    // A control that is not interactable is passed over too, which lets an element behind it take
    // the press.
    if (Selectable* s = controlOf(*it->object); s && !s->interactable) continue;
    return it->object;
  }
  return nullptr;
}

bool EventSystem::isPointerOverUi(int pointerId) {
  auto* ui = engine::UiSystem::find(engine::World::current());
  return ui && ui->isPointerOverUi(pointerId);
}

}  // namespace renovo

namespace renovo::engine {

UiSystem::UiSystem(World& world) : world_(world) {}

void UiSystem::attachToFrame() {
  // A second call would register the callbacks again, and the pad would then be stepped twice a
  // frame.
  if (attached_) return;
  attached_ = true;
  world_.addStageHook(Stage::Input, [this] { dispatch(); });
  // The pad is read after the input system's step, whichever stage hook runs first.
  InputSystem::of(world_).addStepListener([this] { stepGamepad(world_.clock().unscaledDeltaTime); });
}

void UiSystem::queuePointerDown(int id, Vec2 p) { queue_.push_back({Queued::Down, id, p, {}, 0}); }
void UiSystem::queuePointerUp(int id, Vec2 p) { queue_.push_back({Queued::Up, id, p, {}, 0}); }
void UiSystem::queuePointerMove(int id, Vec2 p) { queue_.push_back({Queued::Move, id, p, {}, 0}); }
void UiSystem::queueText(const std::string& t) { queue_.push_back({Queued::Text, -1, {}, t, 0}); }
void UiSystem::queueEditKey(int key) { queue_.push_back({Queued::Key, -1, {}, {}, key}); }
void UiSystem::queueScroll(Vec2 p, float notches) { queue_.push_back({Queued::Scroll, -1, p, {}, 0, notches}); }

void UiSystem::dispatch() {
  // The queue is emptied before the replay, so events queued by a handler wait for the next
  // dispatch and do not disturb this loop.
  auto events = std::move(queue_);
  queue_.clear();
  for (const auto& e : events) {
    switch (e.kind) {
      case Queued::Down: pointerDown(e.pointerId, e.position); break;
      case Queued::Up: pointerUp(e.pointerId, e.position); break;
      case Queued::Move: pointerMove(e.pointerId, e.position); break;
      case Queued::Scroll:
        // Only a wheel turn that met no scroll view reaches the game. It becomes a key that goes
        // down and up at once, one press however many notches the event carries.
        if (!scroll(e.position, e.amount) && e.amount != 0)
          if (auto* input = InputSystem::find(&world_)) {
            const int wheel = e.amount > 0 ? KeyCode::WheelUp : KeyCode::WheelDown;
            input->setKey(wheel, true);
            input->setKey(wheel, false);
          }
        break;
      case Queued::Text:
        if (focused_) focused_->typeText(e.text);
        break;
      case Queued::Key:
        if (!focused_) break;
        if (e.key == KeyCode::Backspace) focused_->backspace();
        else if (e.key == KeyCode::Escape) {
          // The text from before the edit goes back first, so that the endEdit inside
          // focus(nullptr) already finds it restored.
          focused_->setText(editStartText_);
          focus(nullptr);
        } else if (e.key == KeyCode::Return) focus(nullptr);
        break;
    }
  }
}

void UiSystem::stepGamepad(float dt) {
  const InputSystem* input = InputSystem::find(&world_);
  if (!input) return;
  const ScreenState* screen = ScreenState::find(&world_);
  const Vec2 size = screen ? Vec2(static_cast<float>(screen->width), static_cast<float>(screen->height))
                           : Vec2(1280, 720);
  const GamepadPointer::Frame f = pad_.step(*input, size, dt);
  if (f.press) pointerDown(GamepadPointer::kPointerId, pad_.position());
  if (f.release) pointerUp(GamepadPointer::kPointerId, pad_.position());
  if (f.scrollNotches != 0 && pad_.visible()) scroll(pad_.position(), f.scrollNotches);
  // Besides new presses, an open shortcut press has to be looked at each step so that its release
  // is noticed.
  if (input->padButtonChanged() || !shortcutPresses_.empty()) pressShortcuts(*input);
  if (input->keyChanged() || !keyShortcutKeys_.empty()) pressKeyShortcuts(*input);
}

namespace {
struct ShortcutField {
  PadButton button;
  std::vector<Ref<GameObject>> GamepadShortcuts::*targets;
};
// PadButton::A has no entry: GamepadPointer uses it to press what is under the pointer.
constexpr ShortcutField kShortcutFields[] = {
    {PadButton::B, &GamepadShortcuts::b},
    {PadButton::X, &GamepadShortcuts::x},
    {PadButton::Y, &GamepadShortcuts::y},
    {PadButton::Start, &GamepadShortcuts::start},
    {PadButton::LeftShoulder, &GamepadShortcuts::leftShoulder},
    {PadButton::RightShoulder, &GamepadShortcuts::rightShoulder},
    {PadButton::RightStick, &GamepadShortcuts::rightStick},
};

// The object counts as within itself, and null is within nothing, so a hitTest result can be
// passed straight in.
bool within(const GameObject* o, const GameObject& ancestor) {
  for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}
}  // namespace

bool UiSystem::pressAtCentre(int id, GameObject* o, const std::vector<engine::ui::Element>& elements) {
  if (!o || !o->activeInHierarchy()) return false;
  auto e = std::find_if(elements.begin(), elements.end(), [&](const auto& el) { return el.object == o; });
  if (e == elements.end()) return false;
  const Vec2 centre = e->screenRect.center();
  // A button slid off the screen (the tool bar put away) is out of any pointer's reach.
  const ScreenState* screen = ScreenState::find(&world_);
  const Vec2 size = screen ? Vec2(static_cast<float>(screen->width), static_cast<float>(screen->height))
                           : Vec2(1280, 720);
  if (centre.x < 0 || centre.y < 0 || centre.x >= size.x || centre.y >= size.y) return false;
  // The hit may be a child, such as a label on the button. Anything else lying over the centre
  // makes the press fail, and the caller tries its next target.
  if (!within(EventSystem::hitTest(centre), *o)) return false;
  // The release is sent to this same point later, since a click needs both ends over one control.
  shortcutPresses_[id] = centre;
  pointerDown(id, centre);
  return true;
}

void UiSystem::pressShortcuts(const InputSystem& input) {
  for (const ShortcutField& field : kShortcutFields) {
    const int id = -100 - static_cast<int>(field.button);
    if (auto held = shortcutPresses_.find(id); held != shortcutPresses_.end()) {
      // Still held: the press stays open and no second one starts under this id.
      if (input.padButton(field.button)) continue;
      // Copied because the erase ends the iterator, and erased before pointerUp, which can run
      // click handlers.
      const Vec2 at = held->second;
      shortcutPresses_.erase(held);
      pointerUp(id, at);
      continue;
    }
    if (!input.padButtonDown(field.button)) continue;
    // The first bound button that shows and that a press at its centre would reach.
    std::vector<engine::ui::Element> elements;
    // The topmost canvas with a binding for the button takes it: an alert before the game.
    // A shown modal panel's canvas is the last one asked.
    const ModalPanel* modal = EventSystem::shownModal();
    const Canvas* floor = modal ? engine::ui::rootCanvasOf(modal->gameObject()) : nullptr;
    const auto canvases = engine::ui::rootCanvasesInOrder();
    for (auto ci = canvases.rbegin(); ci != canvases.rend(); ++ci) {
      // On a reverse iterator std::prev gives the canvas visited just before, the one above. The
      // loop thus ends right after the modal's canvas, and the first test keeps std::prev from
      // stepping outside the list.
      if (ci != canvases.rbegin() && *std::prev(ci) == floor) break;
      Canvas* canvas = *ci;
      auto* shortcuts = canvas->gameObject().getComponent<GamepadShortcuts>();
      if (!shortcuts || !shortcuts->enabled()) continue;
      if (elements.empty()) elements = engine::ui::elementsInOrder();
      bool pressed = false;
      for (const Ref<GameObject>& target : (*shortcuts).*field.targets)
        if ((pressed = pressAtCentre(id, target.get(), elements))) break;
      // Only a press that landed ends the search; a canvas whose targets are all hidden or covered
      // leaves the button to the next one down.
      if (pressed) break;
    }
  }
}

namespace {
// Key shortcuts press under ids of their own, clear of the mouse, fingers and the pad.
int keyPointerId(int keyCode) { return -1000 - keyCode; }

std::vector<KeyShortcut*> keyShortcutsOf(Canvas& canvas) {
  std::vector<KeyShortcut*> list;
  for (const auto& c : canvas.gameObject().components())
    if (auto* k = dynamic_cast<KeyShortcut*>(c.get()); k && k->alive() && k->enabled()) list.push_back(k);
  return list;
}
}  // namespace

void UiSystem::pressKeyShortcuts(const InputSystem& input) {
  // Ends the presses of keys that were let go before new ones are looked for. The erase returns
  // the next entry, so the loop header has no increment.
  for (auto held = keyShortcutKeys_.begin(); held != keyShortcutKeys_.end();) {
    if (input.key(held->second)) {
      ++held;
      continue;
    }
    const int id = held->first;
    held = keyShortcutKeys_.erase(held);
    if (auto at = shortcutPresses_.find(id); at != shortcutPresses_.end()) {
      const Vec2 p = at->second;
      shortcutPresses_.erase(at);
      pointerUp(id, p);
    }
  }
  std::vector<engine::ui::Element> elements;
  const auto canvases = engine::ui::rootCanvasesInOrder();
  std::map<int, bool> taken;  // key code -> a higher canvas binds it
  for (auto ci = canvases.rbegin(); ci != canvases.rend(); ++ci) {
    for (KeyShortcut* shortcut : keyShortcutsOf(**ci)) {
      int code = 0;
      if (!keyCodeFromName(shortcut->key, code)) continue;
      // One key press opens at most one shortcut press: `taken` stops the other shortcuts once one
      // has landed, and an entry in keyShortcutKeys_ means the key's earlier press is still open.
      if (!input.keyDown(code) || taken[code] || keyShortcutKeys_.count(keyPointerId(code))) continue;
      if (elements.empty()) elements = engine::ui::elementsInOrder();
      const int id = keyPointerId(code);
      const auto& targets = shortcut->targets;
      const int n = static_cast<int>(targets.size());
      bool pressed = false;
      // With a step of 0 the first target that can be reached is pressed; otherwise the key walks
      // through the targets from the last clicked one.
      if (shortcut->step == 0) {
        for (const Ref<GameObject>& target : targets)
          if ((pressed = pressAtCentre(id, target.get(), elements))) break;
      } else if (n > 0) {
        // An index that is unset or past the end of a shortened list falls back to 0, so a forward
        // step then tries target 1 first.
        const int from = shortcut->lastClicked >= 0 && shortcut->lastClicked < n ? shortcut->lastClicked : 0;
        const int dir = shortcut->step > 0 ? 1 : -1;
        // Starts at 1 and stops before n, so the last clicked target is not pressed again and a
        // single target gives no press. The double remainder keeps the index positive: with n = 4,
        // from = 0 and dir = -1, k = 1 gives (-1 % 4 + 4) % 4 = 3.
        for (int k = 1; k < n && !pressed; ++k)
          pressed = pressAtCentre(id, targets[static_cast<std::size_t>(((from + dir * k) % n + n) % n)].get(), elements);
      }
      if (pressed) {
        keyShortcutKeys_[id] = code;
        taken[code] = true;
      }
    }
  }
}

// Clicks by mouse, finger or pad count as well as those by key, so stepping goes on from whatever
// button was used last. If a target is listed twice, the later index is kept.
void UiSystem::noteClick(const GameObject& clicked) {
  for (Canvas* canvas : engine::ui::rootCanvasesInOrder())
    for (KeyShortcut* shortcut : keyShortcutsOf(*canvas)) {
      if (shortcut->step == 0) continue;
      for (std::size_t i = 0; i < shortcut->targets.size(); ++i)
        if (shortcut->targets[i].get() == &clicked) shortcut->lastClicked = static_cast<int>(i);
    }
}

void UiSystem::focus(InputField* field) {
  // Clicking the field that already has the focus must not replace editStartText_, or Escape would
  // bring back half-edited text.
  if (focused_.get() == field) return;
  if (InputField* old = focused_.get()) old->endEdit();
  focused_ = field;
  if (field) field->focus();
  // A field may decline the focus; typed text then goes nowhere.
  if (field && !field->isFocused()) focused_ = nullptr;
  if (focused_) editStartText_ = focused_->text();
}

void UiSystem::pointerDown(int id, Vec2 p) {
  // A second down without an up in between first ends the old press, so its control does not stay
  // pressed.
  if (presses_.count(id)) pointerUp(id, p);
  Press press;
  GameObject* hit = EventSystem::hitTest(p);
  if (!hit) {
    // Touching elsewhere ends typing, as on a phone.
    focus(nullptr);
    // Beside a modal panel a finger neither walks nor looks.
    if (id >= 0 && !EventSystem::shownModal() && touch_.fingerDown(world_, id, p)) {
      // Marks the press so that its moves and its release go to touch_ and not to the UI. Mouse,
      // pad and shortcut ids are negative and do not get this far.
      press.touchControl = true;
      presses_[id] = press;
    }
    return;
  }
  press.hit = hit;
  // Fixed at the press, so the release reaches this object even when the pointer has moved off it.
  press.upTarget = handlerAbove<PointerUpHandler>(*hit);
  Selectable* control = controlOf(*hit);
  // Other kinds of Selectable can show as pressed, but releasing over them clicks nothing.
  if (control && (dynamic_cast<Button*>(control) || dynamic_cast<Toggle*>(control) ||
                  dynamic_cast<InputField*>(control)))
    press.clickTarget = &control->gameObject();
  if (control && control->usable()) {
    UiAccess::setPressed(*control, true);
    press.pressed = control;
  }
  // Pressing a field leaves the focus alone until the release, where a completed click moves it; a
  // null control ends typing as well.
  if (!dynamic_cast<InputField*>(control)) focus(nullptr);
  press.view = scrollViewAbove(*hit);
  press.start = p;
  press.lastY = p.y;
  // Stored before OnPointerDown goes out, so a handler that asks isPointerOverUi already gets true
  // for this pointer.
  presses_[id] = press;
  const PointerEventData data{p, id};
  sendTo<PointerDownHandler>(handlerAbove<PointerDownHandler>(*hit),
                             [&](PointerDownHandler& h) { h.OnPointerDown(data); });
}

void UiSystem::pointerMove(int id, Vec2 p) {
  auto it = presses_.find(id);
  // A pointer that is not down, such as a hovering mouse, has no press and does nothing here.
  if (it == presses_.end()) return;
  Press& press = it->second;
  if (press.touchControl) {
    touch_.fingerMove(world_, id, p);
    return;
  }
  ScrollView* view = press.view.get();
  if (!view) return;
  if (!press.dragging && glm::length(p - press.start) > kDragPixels) {
    // From here on the press drags the list: the entry under it will not be clicked.
    press.dragging = true;
    // With no clickTarget, pointerUp returns after sending OnPointerUp.
    press.clickTarget = nullptr;
    if (Selectable* s = press.pressed.get()) UiAccess::setPressed(*s, false);
    press.pressed = nullptr;
  }
  if (!press.dragging) return;
  // Moving up scrolls towards the lower entries: 30 pixels at 1.5 pixels per unit make 20 units.
  // lastY still holds the starting height on the first drag step, so the distance covered before
  // the drag began is made up at once.
  view->ScrollBy((p.y - press.lastY) / pixelsPerUnit(view->gameObject()));
  press.lastY = p.y;
}

bool UiSystem::scroll(Vec2 p, float notches) {
  GameObject* hit = EventSystem::hitTest(p);
  ScrollView* view = hit ? scrollViewAbove(*hit) : nullptr;
  // A positive notch, wheel up, goes back towards the top of the list. The function returns true
  // even when the list is already at its end, so the game does not get that turn.
  if (view) view->ScrollBy(-notches * view->wheelStep);
  return view != nullptr;
}

void UiSystem::pointerUp(int id, Vec2 p) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  // Copied and erased before any handler runs, since a handler may change presses_ or ask about
  // this pointer.
  Press press = it->second;
  presses_.erase(it);
  if (press.touchControl) {
    touch_.fingerUp(world_, id);
    return;
  }
  if (Selectable* s = press.pressed.get()) UiAccess::setPressed(*s, false);
  const PointerEventData data{p, id};
  sendTo<PointerUpHandler>(press.upTarget.get(), [&](PointerUpHandler& h) { h.OnPointerUp(data); });
  // A click needs the release over the same control that was pressed.
  GameObject* target = press.clickTarget.get();
  // Null after a drag, or when the press began on something that cannot be clicked.
  if (!target) return;
  // Tested after OnPointerUp was sent, so whatever that handler showed or hid already counts.
  GameObject* now = EventSystem::hitTest(p);
  Selectable* control = now ? controlOf(*now) : nullptr;
  if (!control || &control->gameObject() != target) return;
  if (auto* b = dynamic_cast<Button*>(control)) {
    // Comes before press(), so lastClicked is up to date when the button's own handlers run.
    noteClick(*target);
    b->press();
  }
  else if (auto* t = dynamic_cast<Toggle*>(control)) t->press();
  else if (auto* f = dynamic_cast<InputField*>(control)) focus(f);
}

bool UiSystem::isPointerOverUi(int id) const {
  auto it = presses_.find(id);
  // True only between down and up of a press that began on the UI; a finger on the touch controls
  // does not count.
  return it != presses_.end() && !it->second.touchControl && it->second.hit;
}

}  // namespace renovo::engine
