#pragma once
// A bus inside one scene: components observe a notification name and whoever posts under
// it reaches each of them as a named message. Each scene gets its own default center.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace renovo::studio {

class NotificationCenter : public Component {
  RENOVO_COMPONENT(NotificationCenter)

  // Arbitrary payload for the observers.
  using Hashtable = std::map<std::string, std::any>;

  // What an observer's operation of the same name receives.
  struct Notification {
    Ref<Component> sender;
    std::string name;
    std::shared_ptr<Hashtable> data;  // null when none

    Notification() = default;
    Notification(Component* aSender, std::string aName) : sender(aSender), name(std::move(aName)) {}
    Notification(Component* aSender, std::string aName, Hashtable aData)
        : sender(aSender), name(std::move(aName)), data(std::make_shared<Hashtable>(std::move(aData))) {}
  };

  // Creates the scene's "Default Notification Center" object on first use.
  static NotificationCenter* DefaultCenter();

  void AddObserver(Component* observer, const std::string& name);
  // `sender` is accepted and not used: posts from anyone reach the observer.
  void AddObserver(Component* observer, const std::string& name, Component* sender);
  void RemoveObserver(Component* observer, const std::string& name);
  void PostNotification(Component* aSender, const std::string& aName);
  void PostNotification(Component* aSender, const std::string& aName, Hashtable aData);
  void PostNotification(const Notification& aNotification);

  // For tests and tools: the observers under a name, and whether the name has a list.
  std::vector<Component*> observersOf(const std::string& name) const;
  bool hasList(const std::string& name) const;

 private:
  static Ref<NotificationCenter> defaultCenter;
  std::map<std::string, std::vector<Ref<Component>>> notifications;
};

using Notification = NotificationCenter::Notification;

}  // namespace renovo::studio
