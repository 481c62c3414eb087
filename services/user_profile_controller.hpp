#pragma once
// The player's name and profile picture: kept in the settings store, shown on the menu,
// and asked for by the name and picture panels on the very first start (no stored name).
// The panels' buttons call the public operations.
#include <string>

#include "platform/component.hpp"
#include "platform/ui.hpp"

namespace renovo::studio {

class UserProfileController : public Component {
  RENOVO_COMPONENT(UserProfileController)

  static constexpr const char* UsernameKey = "profile_username";
  static constexpr const char* PictureKey = "profile_userpic";
  static constexpr const char* DefaultName = "Player";
  static constexpr const char* PicturePrefix = "ProfilePictures/";

  Ref<InputField> usernameInputField;
  Ref<GameObject> usernamePanel;
  Ref<GameObject> picPanel;
  Ref<GameObject> selectedPicturesParent;  // one marker per picture, in picture order
  Ref<GameObject> profilePicturesParent;   // one picture button (with an Image) per picture
  Ref<Image> UserProfilePicture;
  Ref<Text> UserNameText;

  void ShowUserProfileSetup();
  void HideUserProfileSetup();
  void SaveUsername();
  void selectPicture(int number);
  void SavePicture();
  void LoadSelectionPictures();
  void LoadUserPicture();

 protected:
  void onEnable() override;
  void start() override;

 private:
  // Not read from the store: each controller starts from the first picture.
  int selectedPictureNumber = 0;
};

}  // namespace renovo::studio
