/*
 * Moves the player's name and picture number between the settings store and the menu's widgets.
 * Enabling the component refreshes the picture buttons and the shown profile, and start decides
 * from the stored name whether to open the setup. The setup runs through SaveUsername, which swaps
 * the name panel for the picture panel, then selectPicture, then SavePicture, which stores the
 * choice, refreshes the display and closes both panels. A picture is known by its number alone,
 * which is both the child's position under the two parents and the end of the sprite's resource
 * name.
 */
#include "services/user_profile_controller.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"
#include "platform/scene_faults.hpp"
#include "platform/services.hpp"
#include "platform/transform.hpp"

namespace renovo::studio {

namespace {

void setActive(const Ref<GameObject>& object, bool on) {
  if (object) object->setActive(on);
}

// A number without a sprite leaves the image blank (the loader says which one is missing).
std::shared_ptr<Sprite> profilePicture(int number) {
  return Resources::load<Sprite>(UserProfileController::PicturePrefix + std::to_string(number));
}

// The name and the picture live in the settings store; without one there is nothing to show
// or keep.
SettingsStore* settingsFor(const char* operation) {
  SettingsStore* store = Services::current().settings;
  if (!store) reportMissing(operation, "there is no settings store");
  return store;
}

}  // namespace

void UserProfileController::onEnable() {
  LoadSelectionPictures();
  LoadUserPicture();
}

void UserProfileController::start() {
  SettingsStore* store = settingsFor("UserProfileController.Start");
  if (!store) return;
  const std::string stored = store->getString(UsernameKey, "");
  std::string name = stored;
  if (usernameInputField) {
    usernameInputField->setText(stored);
    // Read back from the field, so what the field holds after taking the stored text decides
    // whether the setup opens.
    name = usernameInputField->text();
  } else {
    reportMissing("UserProfileController.Start", "usernameInputField is not set");
  }
  // Only an empty name opens the setup; SaveUsername never stores one, as it puts DefaultName in
  // its place.
  if (name.empty()) ShowUserProfileSetup();
  else HideUserProfileSetup();
}

void UserProfileController::ShowUserProfileSetup() {
  setActive(usernamePanel, true);
  setActive(picPanel, false);
}

void UserProfileController::HideUserProfileSetup() {
  setActive(usernamePanel, false);
  setActive(picPanel, false);
}

void UserProfileController::SaveUsername() {
  SettingsStore* store = settingsFor("UserProfileController.SaveUsername");
  if (!store) return;
  if (!usernameInputField) reportMissing("UserProfileController.SaveUsername", "usernameInputField is not set");
  // A missing field counts as an empty name, so DefaultName is stored and the setup still moves on
  // to the pictures.
  const std::string typed = usernameInputField ? usernameInputField->text() : std::string();
  // Stored as typed, blanks and all; only the empty name is replaced.
  store->setString(UsernameKey, typed.empty() ? std::string(DefaultName) : typed);
  // The shown name is not refreshed here; that waits for SavePicture, which calls LoadUserPicture.
  setActive(usernamePanel, false);
  setActive(picPanel, true);
}

void UserProfileController::selectPicture(int number) {
  if (!selectedPicturesParent) {
    reportMissing("UserProfileController.selectPicture", "selectedPicturesParent is not set");
    return;
  }
  // Walks all markers so that choosing one clears the rest: with 4 markers and number 2, the third
  // goes on and the others off. A number outside 0 to 3 turns all off and leaves
  // selectedPictureNumber as it was.
  int count = 0;
  for (Transform* marker : selectedPicturesParent->transform().children()) {
    const bool chosen = count == number;
    marker->gameObject().setActive(chosen);
    if (chosen) selectedPictureNumber = number;
    ++count;
  }
}

void UserProfileController::SavePicture() {
  SettingsStore* store = settingsFor("UserProfileController.SavePicture");
  if (!store) return;
  // Without an earlier selectPicture this stores 0, the first picture, even if the store held
  // another number.
  store->setInt(PictureKey, selectedPictureNumber);
  // Reads the new number back from the store, so it must follow setInt.
  LoadUserPicture();
  HideUserProfileSetup();
}

void UserProfileController::LoadSelectionPictures() {
  if (!profilePicturesParent) {
    reportMissing("UserProfileController.LoadSelectionPictures", "profilePicturesParent is not set");
    return;
  }
  int count = 0;
  for (Transform* button : profilePicturesParent->transform().children()) {
    log("SettingPic: " + std::to_string(count));
    // The first child gets the sprite ProfilePictures/0, the second ProfilePictures/1, so the
    // order of the children decides which picture each button shows. A child without an Image
    // still counts, which keeps the later numbers in step.
    if (auto* image = button->gameObject().getComponent<Image>()) image->sprite = profilePicture(count);
    else
      reportMissing("UserProfileController.LoadSelectionPictures",
                    "picture button " + std::to_string(count) + " has no Image");
    ++count;
  }
}

void UserProfileController::LoadUserPicture() {
  SettingsStore* store = settingsFor("UserProfileController.LoadUserPicture");
  if (!store) return;
  // With nothing stored, DefaultName and picture 0 are shown but not written, so start still sees
  // an empty name.
  if (UserNameText) UserNameText->text = store->getString(UsernameKey, DefaultName);
  else reportMissing("UserProfileController.LoadUserPicture", "UserNameText is not set");
  if (UserProfilePicture) UserProfilePicture->sprite = profilePicture(store->getInt(PictureKey, 0));
  else reportMissing("UserProfileController.LoadUserPicture", "UserProfilePicture is not set");
}

const ClassInfo& UserProfileController::staticClass() {
  static const ClassInfo& info = ClassBuilder<UserProfileController>("UserProfileController")
                                     .field("usernameInputField", &UserProfileController::usernameInputField)
                                     .field("usernamePanel", &UserProfileController::usernamePanel)
                                     .field("picPanel", &UserProfileController::picPanel)
                                     .field("selectedPicturesParent", &UserProfileController::selectedPicturesParent)
                                     .field("profilePicturesParent", &UserProfileController::profilePicturesParent)
                                     .field("UserProfilePicture", &UserProfileController::UserProfilePicture)
                                     .field("UserNameText", &UserProfileController::UserNameText)
                                     .op("ShowUserProfileSetup", &UserProfileController::ShowUserProfileSetup)
                                     .op("HideUserProfileSetup", &UserProfileController::HideUserProfileSetup)
                                     .op("SaveUsername", &UserProfileController::SaveUsername)
                                     .op("selectPicture", &UserProfileController::selectPicture)
                                     .op("SavePicture", &UserProfileController::SavePicture)
                                     .op("LoadSelectionPictures", &UserProfileController::LoadSelectionPictures)
                                     .op("LoadUserPicture", &UserProfileController::LoadUserPicture)
                                     .build();
  return info;
}

}  // namespace renovo::studio
