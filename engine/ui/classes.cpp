/*
 * Asks the UI classes for their reflection data through staticClass(), with Graphic and Selectable
 * ahead of Text, Image, Button, Toggle and InputField, which inherit their fields.
 */
#include "engine/core/builtin_classes.hpp"
#include "platform/ui.hpp"

namespace renovo::engine {

void registerUiClasses() {
  RectLayout::staticClass();
  Canvas::staticClass();
  CanvasScaler::staticClass();
  CanvasHitTester::staticClass();
  ModalPanel::staticClass();
  Graphic::staticClass();
  Text::staticClass();
  Image::staticClass();
  Selectable::staticClass();
  Button::staticClass();
  Toggle::staticClass();
  InputField::staticClass();
  PointerEvents::staticClass();
  ScrollView::staticClass();
  Text3D::staticClass();
  GamepadShortcuts::staticClass();
  KeyShortcut::staticClass();
}

}  // namespace renovo::engine
