#pragma once
// Screen-space UI: canvases of rectangles laid out by anchors, with texts, images,
// buttons, toggles, input fields and pointer events; and text shown in the world.
// Layout works in headless mode as well, on a virtual 1280 x 720 screen (docs/ui.md).
//
// Screen rectangles are in pixels from the bottom left. A canvas covers the screen; its
// CanvasScaler turns canvas units into pixels. Later siblings draw on top of earlier ones,
// canvases of a higher sortingOrder on top of lower ones.
#include <memory>
#include <string>
#include <vector>

#include "platform/callbacks.hpp"
#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/sprite.hpp"

namespace renovo {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside.
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class Canvas;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
enum class ImageType { Simple, Filled };
// A bar from the left, a bar from the bottom, or a slice of a turn from the top.
enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// Bands of canvases, drawn in this order whatever their sorting orders: the scenes' own
// canvases, then what the ad network puts over the game, then alerts and notices.
enum class SortingLayer { Default, Ads, Alerts };

// These enumerations cross the field tables by name ("MiddleCenter") or number.
template <class E>
struct NamedEnumTraits {
  static constexpr bool describable = true;
  static FieldType type() {
    FieldType t{FieldKind::Int, E_name(E{}), nullptr, nullptr, nullptr, {}};
    int i = 0;
    for (const char* n : E_names(E{})) t.enumNames.emplace_back(n, i++);
    t.intMin = 0;
    t.intMax = i - 1;
    return t;
  }
  static Value toValue(E v) { return Value(static_cast<std::int64_t>(v)); }
  static bool fromValue(const Value& v, E& out) {
    std::int64_t i;
    if (!engine::toInt(v, i) || i < 0 || i >= static_cast<std::int64_t>(E_names(E{}).size())) return false;
    out = static_cast<E>(i);
    return true;
  }
};
inline const char* E_name(TextAnchor) { return "TextAnchor"; }
inline std::vector<const char*> E_names(TextAnchor) {
  return {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
          "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
}
inline const char* E_name(ImageType) { return "ImageType"; }
inline std::vector<const char*> E_names(ImageType) { return {"Simple", "Filled"}; }
inline const char* E_name(FillMethod) { return "FillMethod"; }
inline std::vector<const char*> E_names(FillMethod) { return {"Horizontal", "Vertical", "Radial360"}; }
inline const char* E_name(ScaleMode) { return "ScaleMode"; }
inline std::vector<const char*> E_names(ScaleMode) { return {"ConstantPixelSize", "ScaleWithScreenSize"}; }
inline const char* E_name(SortingLayer) { return "SortingLayer"; }
inline std::vector<const char*> E_names(SortingLayer) { return {"Default", "Ads", "Alerts"}; }
template <>
struct FieldTraits<TextAnchor> : NamedEnumTraits<TextAnchor> {};
template <>
struct FieldTraits<ImageType> : NamedEnumTraits<ImageType> {};
template <>
struct FieldTraits<FillMethod> : NamedEnumTraits<FillMethod> {};
template <>
struct FieldTraits<ScaleMode> : NamedEnumTraits<ScaleMode> {};
template <>
struct FieldTraits<SortingLayer> : NamedEnumTraits<SortingLayer> {};

// Where a UI object sits inside its parent's rectangle. Anchors are shares of the parent's
// size; offsets are canvas units from the anchors: offsetMin from anchorMin to the bottom
// left corner, offsetMax from anchorMax to the top right. anchoredPosition and sizeDelta
// say the same another way (the pivot's place relative to the anchors, and the size less
// the anchors' span); setting either pair moves the other.
class RectLayout : public Component {
  RENOVO_COMPONENT(RectLayout)
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1, 1) - pivot); }
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);
  // Anchors (0,0)-(1,1) and zero offsets: covers the parent.
  void stretchToParent();

  // The rectangle in the canvas's units, relative to the canvas's bottom left.
  Rect canvasRect() const;
  // The rectangle in screen pixels.
  Rect screenRect() const;
  // The canvas it belongs to (the nearest one among its ancestors, itself included).
  Canvas* canvas() const;
};

// A screen-space overlay. Only canvases at the top (not inside another canvas) sort, by
// sortingLayer and then by sortingOrder; one inside another draws as part of it.
class Canvas : public Component {
  RENOVO_COMPONENT(Canvas)
  SortingLayer sortingLayer = SortingLayer::Default;
  int sortingOrder = 0;
  // Canvas units to pixels: from the CanvasScaler on the same object, else 1.
  float scaleFactor() const;
  // The whole screen in canvas units.
  Vec2 size() const;
};

// Makes what its object shows take all input while the object is active and the component
// enabled: pointers reach only its canvas and those drawn above it (a press beside it goes
// nowhere, not to the touch controls), pad shortcuts of lower canvases do not fire, and
// the game's Input reads see nothing pressed or moved. An ad, a rating dialog and an alert
// with buttons carry one; a notice that only waits for its time does not.
class ModalPanel : public Component {
  RENOVO_COMPONENT(ModalPanel)

 protected:
  void onEnable() override;
};

// Scales a canvas to the screen: at a constant pixel size (scaleFactor), or from a
// reference resolution, matching its width (0), its height (1) or between.
class CanvasScaler : public Component {
  RENOVO_COMPONENT(CanvasScaler)
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vec2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;
  float factorFor(Vec2 screen) const;
};

// Lets pointers reach a canvas: a canvas without an enabled hit-tester ignores touches and
// clicks (the elements still draw).
class CanvasHitTester : public Component {
  RENOVO_COMPONENT(CanvasHitTester)
};

// Something the UI draws in its object's rectangle, tinted by `color`. A raycast target
// can be hit by pointers.
class Graphic : public Component {
  RENOVO_COMPONENT(Graphic)
  Color color = Color::white();
  bool raycastTarget = true;
};

// DejaVu Sans at fontSize canvas units, wrapped to the rectangle's width.
class Text : public Graphic {
  RENOVO_COMPONENT(Text)
  Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
};

// A picture (white when it has none) in the rectangle. A filled image shows the share
// fillAmount of it: a bar growing from the left (or the bottom), or a slice of a turn that
// grows clockwise from the top.
class Image : public Graphic {
  RENOVO_COMPONENT(Image)
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void setFillAmount(float v);

 private:
  float fillAmount_ = 1;
};

// A control that pointers can use. It tints the Graphic on its object (or the one named
// by targetGraphic): normal, pressed while held, disabled while not interactable.
class Selectable : public Component {
  RENOVO_COMPONENT(Selectable)
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
  // Interactable, enabled and on an active object.
  bool usable() const;
  bool pressed() const { return pressed_; }
  Graphic* graphic() const;
  Color currentTint() const;

 private:
  friend struct UiAccess;
  bool pressed_ = false;
};

class Button : public Selectable {
  RENOVO_COMPONENT(Button)
  CallbackList onClick;
  // A click, as a pointer would give it: runs onClick when usable. False otherwise.
  bool press();
};

// On or off; each change runs onValueChanged with the new value and shows `graphic` (a
// check mark) only while on.
class Toggle : public Selectable {
  RENOVO_COMPONENT(Toggle)
  Ref<GameObject> graphicObject;
  ValueCallbackList<bool> onValueChanged;
  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  // A click flips it, when usable.
  bool press();

 protected:
  void start() override;

 private:
  bool isOn_ = true;
};

// A line of text the player types. Shows `placeholder` greyed while empty. characterLimit
// 0 means no limit; longer text set or typed is cut to the limit.
class InputField : public Selectable {
  RENOVO_COMPONENT(InputField)
  std::string placeholder;
  int characterLimit = 0;
  int fontSize = 14;
  Color textColor = Color(0.196f, 0.196f, 0.196f, 1);
  ValueCallbackList<std::string> onValueChanged;
  ValueCallbackList<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Runs onValueChanged when the text changes.
  void setText(const std::string& t);
  void setTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  // Typing: focus, add characters, take the last one back, then end (onEndEdit).
  void focus();
  void typeText(const std::string& utf8);
  void backspace();
  void endEdit();

 private:
  std::string text_;
  bool focused_ = false;
};

// A list that scrolls: the object's children are laid out in its rectangle as usual, moved
// up by scrollPosition canvas units, and drawn and hit only inside the rectangle. The
// position is kept between 0 (the children's top showing) and the depth by which the
// lowest child reaches below the rectangle. A drag on the list or the mouse wheel over it
// scrolls it too.
class ScrollView : public Component {
  RENOVO_COMPONENT(ScrollView)
  float scrollPosition = 0;
  // Canvas units that one notch of the mouse wheel scrolls.
  float wheelStep = 60;
  // Moves the children up by `units` (down when negative), within the bounds.
  void ScrollBy(float units);
  // How far the lowest child reaches below the rectangle, in canvas units; 0 when all fit.
  float maxScroll() const;
  // The position the layout uses: scrollPosition within 0..maxScroll().
  float offset() const;
};

struct PointerEventData {
  Vec2 position{0, 0};  // screen pixels from the bottom left
  int pointerId = -1;   // -1 the mouse, else a finger
};

// Components that implement these get the UI's pointer events for their object.
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};

// Pointer-down and pointer-up as bound callback lists.
class PointerEvents : public Component, public PointerDownHandler, public PointerUpHandler {
  RENOVO_COMPONENT(PointerEvents)
  CallbackList onPointerDown;
  CallbackList onPointerUp;
  void OnPointerDown(const PointerEventData&) override { onPointerDown.invoke(this); }
  void OnPointerUp(const PointerEventData&) override { onPointerUp.invoke(this); }
};

// Pad buttons that press the screen's buttons directly, so the common actions need no
// pointer. Each list names buttons (objects with a Button, a Toggle or a pointer handler);
// a pad press goes, as a press at its centre, to the first one that is active and usable,
// and its release follows. A, Back (the pad pointer) and the left stick (run) are the
// engine's and cannot be bound.
class GamepadShortcuts : public Component {
  RENOVO_COMPONENT(GamepadShortcuts)
  std::vector<Ref<GameObject>> b;
  std::vector<Ref<GameObject>> x;
  std::vector<Ref<GameObject>> y;
  std::vector<Ref<GameObject>> start;
  std::vector<Ref<GameObject>> leftShoulder;
  std::vector<Ref<GameObject>> rightShoulder;
  std::vector<Ref<GameObject>> rightStick;
};

// A key that presses the screen's buttons, as GamepadShortcuts does for the pad: a press of
// `key` goes, as a press at its centre, to the first of `targets` that is active, on the
// screen and reached by a press at its centre, and its release follows the key's. With
// `step` 1 (or -1) the press goes instead to the target after (before) the one of the list
// that was clicked last, round the list, passing over those it cannot reach (the mouse
// wheel through the tool bar); before any click, the first counts as the last clicked. A
// root canvas may carry one per key; the topmost canvas that binds a key takes it.
class KeyShortcut : public Component {
  RENOVO_COMPONENT(KeyShortcut)
  // A key name as keyCodeFromName reads it: "E", "Tab", "Escape", "1", "Mouse0", "WheelDown".
  std::string key;
  std::vector<Ref<GameObject>> targets;
  int step = 0;
  // The index in `targets` clicked last, -1 before any; the UI keeps it.
  int lastClicked = -1;
};

// Text in the world, facing -z of its object (readable from a camera looking along +z),
// centred on the object by `alignment`. A line is fontSize * characterSize metres high.
class Text3D : public Component {
  RENOVO_COMPONENT(Text3D)
  std::string text;
  int fontSize = 24;
  float characterSize = 0.01f;
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::MiddleCenter;
};

// The UI's pointer handling, for game code and tools; the window feeds it the mouse and
// fingers.
struct EventSystem {
  // The topmost object under the screen point that pointers can use: a raycast target on
  // a canvas with a hit-tester, not part of a control that is not interactable. Null when
  // none.
  static GameObject* hitTest(Vec2 screenPoint);
  // Whether a pointer (mouse -1, or a finger) went down on the UI and is still held.
  static bool isPointerOverUi(int pointerId = -1);
  // The modal panel that takes all input now: of those shown, the one on the canvas drawn
  // on top. Null when none shows.
  static ModalPanel* shownModal();
  // Whether a shown modal panel keeps input from a UI object: the object's canvas is drawn
  // below the panel's (or not at all).
  static bool isHeldByModal(const GameObject& uiObject);
};

}  // namespace renovo
