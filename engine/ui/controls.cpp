/*
 * Holds the behaviour of the UI controls and the tables through which their fields and operations
 * are reached by name. Input passes a usable() or focus check, changes the control's state and
 * then invokes its callback, so listeners see the new state. Toggle and InputField pair a
 * notifying setter with a quiet one, and their reflected properties use the quiet one. Each table
 * is built on the first staticClass() call, and derived classes take in their base's fields
 * through inherit.
 */
#include <algorithm>

#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo {

namespace {
// Cuts UTF-8 text to at most `limit` characters, never inside a character.
std::string limitText(const std::string& t, int limit) {
  // A limit of zero or less means no limit.
  if (limit <= 0) return t;
  int chars = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls just
    // before the first character over the limit. With limit 2, "aéb" is cut at b, which keeps
    // three bytes.
    if ((static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) continue;
    if (chars == limit) return t.substr(0, i);
    ++chars;
  }
  return t;
}
}  // namespace

// ---- Graphic, Text, Image ----

const ClassInfo& Graphic::staticClass() {
  // The local static is set up on the first call, and later calls return the same table.
  static const ClassInfo& info = ClassBuilder<Graphic>("Graphic")
                                     .field("color", &Graphic::color)
                                     .field("raycastTarget", &Graphic::raycastTarget)
                                     .build();
  return info;
}

const ClassInfo& Text::staticClass() {
  static const ClassInfo& info = ClassBuilder<Text>("Text")
                                     .inherit<Graphic>()
                                     .field("text", &Text::text)
                                     .field("fontSize", &Text::fontSize)
                                     .field("alignment", &Text::alignment)
                                     .field("bold", &Text::bold)
                                     .build();
  return info;
}

// The stored amount stays within 0 and 1, which imageTriangles relies on when it scales both the
// rectangle and the texture coordinates by it.
void Image::setFillAmount(float v) { fillAmount_ = std::clamp(v, 0.0f, 1.0f); }

const ClassInfo& Image::staticClass() {
  // fillAmount is registered through its getter and setter rather than as a bare field, so a value
  // set by name is clamped too.
  static const ClassInfo& info = ClassBuilder<Image>("Image")
                                     .inherit<Graphic>()
                                     .field("sprite", &Image::sprite)
                                     .field("type", &Image::type)
                                     .field("fillMethod", &Image::fillMethod)
                                     .field("fillClockwise", &Image::fillClockwise)
                                     .field("preserveAspect", &Image::preserveAspect)
                                     .property<float>(
                                         "fillAmount", [](const Image& i) { return i.fillAmount(); },
                                         [](Image& i, float v) { i.setFillAmount(v); })
                                     .build();
  return info;
}

// ---- Selectable ----

bool Selectable::usable() const { return interactable && isActiveAndEnabled(); }

// An explicit target wins over the Graphic on the same object. The result is null when there is
// neither, so callers must allow for that.
Graphic* Selectable::graphic() const {
  if (targetGraphic) return targetGraphic.get();
  return gameObject().getComponent<Graphic>();
}

// The disabled colour takes precedence over the pressed one, so a control switched off in
// mid-press does not stay in its pressed colour.
Color Selectable::currentTint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

const ClassInfo& Selectable::staticClass() {
  static const ClassInfo& info = ClassBuilder<Selectable>("Selectable")
                                     .field("interactable", &Selectable::interactable)
                                     .field("targetGraphic", &Selectable::targetGraphic)
                                     .field("normalColor", &Selectable::normalColor)
                                     .field("pressedColor", &Selectable::pressedColor)
                                     .field("disabledColor", &Selectable::disabledColor)
                                     .build();
  return info;
}

// ---- Button ----

bool Button::press() {
  // The result tells the caller whether the press was taken; a control that is not usable leaves
  // its listeners uncalled.
  if (!usable()) return false;
  onClick.invoke(this);
  return true;
}

const ClassInfo& Button::staticClass() {
  static const ClassInfo& info = ClassBuilder<Button>("Button")
                                     .inherit<Selectable>()
                                     .field("onClick", &Button::onClick)
                                     .op("press", &Button::press)
                                     .build();
  return info;
}

// ---- Toggle ----

void Toggle::setIsOnWithoutNotify(bool on) {
  // The graphic object is optional. When there is one, it is shown exactly while the toggle is on.
  isOn_ = on;
  if (graphicObject) graphicObject->setActive(on);
}

void Toggle::setIsOn(bool on) {
  // Setting the value it already has calls nobody, which also ends the loop when two toggles'
  // listeners set each other to the same value.
  if (on == isOn_) return;
  setIsOnWithoutNotify(on);
  onValueChanged.invoke(this, on);
}

bool Toggle::press() {
  if (!usable()) return false;
  setIsOn(!isOn_);
  return true;
}

// Applies the state to the graphic again, since a value set while graphicObject was still empty
// changed only the flag.
void Toggle::start() { setIsOnWithoutNotify(isOn_); }

const ClassInfo& Toggle::staticClass() {
  // The setIsOn operation does notify, so a binding that calls it behaves differently from setting
  // the isOn property.
  static const ClassInfo& info = ClassBuilder<Toggle>("Toggle")
                                     .inherit<Selectable>()
                                     .field("graphic", &Toggle::graphicObject)
                                     .field("onValueChanged", &Toggle::onValueChanged)
                                     // Set by a file, it takes the value quietly, as authored.
                                     .property<bool>(
                                         "isOn", [](const Toggle& t) { return t.isOn(); },
                                         [](Toggle& t, bool on) { t.setIsOnWithoutNotify(on); })
                                     .op("setIsOn", &Toggle::setIsOn)
                                     .build();
  return info;
}

// ---- InputField ----

void InputField::setTextWithoutNotify(const std::string& t) { text_ = limitText(t, characterLimit); }

void InputField::setText(const std::string& t) {
  // The limit is applied before the comparison. Typing d into "abc" with a limit of 3 gives "abc"
  // again, so no change is reported.
  const std::string next = limitText(t, characterLimit);
  if (next == text_) return;
  text_ = next;
  onValueChanged.invoke(this, text_);
}

// Focus opens the field to typeText, backspace and endEdit, which do nothing without it. A field
// that is not usable does not take it.
void InputField::focus() {
  if (usable()) focused_ = true;
}

void InputField::typeText(const std::string& utf8) {
  if (!focused_) return;
  setText(text_ + utf8);
}

void InputField::backspace() {
  if (!focused_ || text_.empty()) return;
  // Steps back from the last byte to the first byte of its character, so the whole character goes.
  // For a lone two-byte "é", cut moves from 1 to 0 and the text becomes empty.
  std::size_t cut = text_.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
  setText(text_.substr(0, cut));
}

void InputField::endEdit() {
  if (!focused_) return;
  // Focus is dropped before the callback, so a listener that calls endEdit again does nothing, and
  // one that calls focus() is not undone afterwards.
  focused_ = false;
  onEndEdit.invoke(this, text_);
}

const ClassInfo& InputField::staticClass() {
  // The text property is cut to the characterLimit held at that moment; a limit set later does not
  // shorten text already stored.
  static const ClassInfo& info = ClassBuilder<InputField>("InputField")
                                     .inherit<Selectable>()
                                     .field("placeholder", &InputField::placeholder)
                                     .field("characterLimit", &InputField::characterLimit)
                                     .field("fontSize", &InputField::fontSize)
                                     .field("textColor", &InputField::textColor)
                                     .field("onValueChanged", &InputField::onValueChanged)
                                     .field("onEndEdit", &InputField::onEndEdit)
                                     .property<std::string>(
                                         "text", [](const InputField& f) { return f.text(); },
                                         [](InputField& f, std::string t) { f.setTextWithoutNotify(t); })
                                     .build();
  return info;
}

// ---- pointer events, world text ----

const ClassInfo& PointerEvents::staticClass() {
  static const ClassInfo& info = ClassBuilder<PointerEvents>("PointerEvents")
                                     .field("onPointerDown", &PointerEvents::onPointerDown)
                                     .field("onPointerUp", &PointerEvents::onPointerUp)
                                     .build();
  return info;
}

const ClassInfo& Text3D::staticClass() {
  // This table takes in nothing from Graphic, so it lists its own colour.
  static const ClassInfo& info = ClassBuilder<Text3D>("Text3D")
                                     .field("text", &Text3D::text)
                                     .field("fontSize", &Text3D::fontSize)
                                     .field("characterSize", &Text3D::characterSize)
                                     .field("color", &Text3D::color)
                                     .field("alignment", &Text3D::alignment)
                                     .build();
  return info;
}

}  // namespace renovo
