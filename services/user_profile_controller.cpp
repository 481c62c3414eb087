#include "services/user_profile_controller.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"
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

void missing(const char* operation, const char* field) {
  log(std::string("UserProfileController.") + operation + ": " + field + " is not set");
}

}  // namespace

void UserProfileController::onEnable() {
  LoadSelectionPictures();
  LoadUserPicture();
}

void UserProfileController::start() {
  const std::string stored = Services::settingsStore().getString(UsernameKey, "");
  std::string name = stored;
  if (usernameInputField) {
    usernameInputField->setText(stored);
    name = usernameInputField->text();
  } else {
    missing("Start", "usernameInputField");
  }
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
  if (!usernameInputField) missing("SaveUsername", "usernameInputField");
  const std::string typed = usernameInputField ? usernameInputField->text() : std::string();
  // Stored as typed, blanks and all; only the empty name is replaced.
  Services::settingsStore().setString(UsernameKey, typed.empty() ? std::string(DefaultName) : typed);
  setActive(usernamePanel, false);
  setActive(picPanel, true);
}

void UserProfileController::selectPicture(int number) {
  if (!selectedPicturesParent) {
    missing("selectPicture", "selectedPicturesParent");
    return;
  }
  int count = 0;
  for (Transform* marker : selectedPicturesParent->transform().children()) {
    const bool chosen = count == number;
    marker->gameObject().setActive(chosen);
    if (chosen) selectedPictureNumber = number;
    ++count;
  }
}

void UserProfileController::SavePicture() {
  Services::settingsStore().setInt(PictureKey, selectedPictureNumber);
  LoadUserPicture();
  HideUserProfileSetup();
}

void UserProfileController::LoadSelectionPictures() {
  if (!profilePicturesParent) {
    missing("LoadSelectionPictures", "profilePicturesParent");
    return;
  }
  int count = 0;
  for (Transform* button : profilePicturesParent->transform().children()) {
    log("SettingPic: " + std::to_string(count));
    if (auto* image = button->gameObject().getComponent<Image>()) image->sprite = profilePicture(count);
    else log("UserProfileController.LoadSelectionPictures: picture button " + std::to_string(count) + " has no Image");
    ++count;
  }
}

void UserProfileController::LoadUserPicture() {
  SettingsStore& store = Services::settingsStore();
  if (UserNameText) UserNameText->text = store.getString(UsernameKey, DefaultName);
  else missing("LoadUserPicture", "UserNameText");
  if (UserProfilePicture) UserProfilePicture->sprite = profilePicture(store.getInt(PictureKey, 0));
  else missing("LoadUserPicture", "UserProfilePicture");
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
