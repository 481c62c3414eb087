/*
 * On its first frame gives a tool a material holding its clean look, and puts that look on the
 * paint roller's head.
 */
#include "gameplay/tools_handler.hpp"

#include "platform/rendering.hpp"
#include "platform/scene_faults.hpp"

namespace renovo::gameplay {

void Tools_Handler::start() {
  // Made before the check, so mat is set even without an originalMat; whatever the scene gave it
  // is replaced.
  mat = std::make_shared<Material>(Shader::find("Standard"));
  if (!originalMat) {
    reportMissing("Tools_Handler.start", "no originalMat on " + gameObject().name());
    return;
  }
  mat->copyPropertiesFrom(*originalMat);
  if (toolName != Tools::PaintRoller) return;
  // The roller starts clean whatever its head was given in the scene.
  Transform* head = transform().child(0);
  // The head is the roller's first child; a missing child and a missing renderer end in the same
  // report.
  MeshRenderer* headRenderer = head ? head->gameObject().getComponent<MeshRenderer>() : nullptr;
  if (!headRenderer) {
    reportMissing("Tools_Handler.start", gameObject().name() + " has no roller head with a renderer");
    return;
  }
  // The head's own material is overwritten in place. Without one it gets a fresh copy rather than
  // mat itself, so painting the head leaves mat clean.
  if (auto own = headRenderer->material()) own->copyPropertiesFrom(*mat);
  else headRenderer->setMaterial(std::make_shared<Material>(*mat));
}

const ClassInfo& Tools_Handler::staticClass() {
  static const ClassInfo& info = ClassBuilder<Tools_Handler>("Tools_Handler")
                                     .field("toolName", &Tools_Handler::toolName)
                                     .field("havePaint", &Tools_Handler::havePaint)
                                     .field("originalMat", &Tools_Handler::originalMat)
                                     .field("mat", &Tools_Handler::mat)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
