/*
 * Runs staticClass() of each front-end component listed, so that their reflection data is built up
 * front.
 */
#include "frontend/classes.hpp"

#include "frontend/backdrop_drift.hpp"
#include "frontend/load_scene_manager.hpp"
#include "frontend/loading_script.hpp"
#include "frontend/menu_handler.hpp"
#include "frontend/menu_house_preview.hpp"
#include "frontend/menu_reminders.hpp"

namespace renovo::frontend {

// The returned ClassInfo references are dropped; the calls matter for what they build.
void registerFrontendClasses() {
  Menu_Handler::staticClass();
  Menu_Reminders::staticClass();
  MenuHousePreview::staticClass();
  BackdropDrift::staticClass();
  LoadSceneManager::staticClass();
  LoadingScript::staticClass();
}

}  // namespace renovo::frontend
