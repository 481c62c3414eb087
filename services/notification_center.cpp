/*
 * Keeps a table from notification name to a list of observers and delivers a post by sending each
 * one's game object a message of that name. The shorter PostNotification forms only build a
 * Notification and pass it to the last one, where the delivery happens. References to destroyed
 * observers stay listed until a post under that name meets them and sweeps them out. Observers run
 * in the middle of a post, so the table and this object are checked again after the walk.
 */
#include "services/notification_center.hpp"

#include <algorithm>

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"

namespace renovo::studio {

Ref<NotificationCenter> NotificationCenter::defaultCenter;

NotificationCenter* NotificationCenter::DefaultCenter() {
  // The stored center goes with its scene; the next scene gets a fresh one.
  if (!defaultCenter) {
    GameObject* holder = GameObject::create("Default Notification Center");
    defaultCenter = holder->addComponent<NotificationCenter>();
  }
  return defaultCenter.get();
}

void NotificationCenter::AddObserver(Component* observer, const std::string& name) {
  AddObserver(observer, name, nullptr);
}

void NotificationCenter::AddObserver(Component* observer, const std::string& name, Component* /*sender*/) {
  if (name.empty()) {
    log("Null name specified for notification in AddObserver.");
    return;
  }
  auto& list = notifications[name];
  const bool listed = std::any_of(list.begin(), list.end(), [&](const Ref<Component>& r) { return r == observer; });
  if (!listed) list.emplace_back(observer);
}

void NotificationCenter::RemoveObserver(Component* observer, const std::string& name) {
  auto found = notifications.find(name);
  if (found == notifications.end()) return;
  auto& list = found->second;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<Component>& r) { return r == observer; }),
             list.end());
  // An emptied list goes with its name, so a later post logs that no list was found.
  if (list.empty()) notifications.erase(found);
}

void NotificationCenter::PostNotification(Component* aSender, const std::string& aName) {
  PostNotification(Notification(aSender, aName));
}

void NotificationCenter::PostNotification(Component* aSender, const std::string& aName, Hashtable aData) {
  PostNotification(Notification(aSender, aName, std::move(aData)));
}

void NotificationCenter::PostNotification(const Notification& aNotification) {
  if (aNotification.name.empty()) {
    log("Null name sent to PostNotification.");
    return;
  }
  auto found = notifications.find(aNotification.name);
  if (found == notifications.end()) {
    log("Notify list not found in PostNotification: " + aNotification.name);
    return;
  }
  // The walk runs on a copy: an observer's operation may register more observers, and
  // the table may even lose this center if the observer destroys it.
  const std::vector<Ref<Component>> observers = found->second;
  // Held so that the check after the walk can tell whether an observer destroyed this center; a
  // destroyed one must not have its members touched.
  const Ref<NotificationCenter> self(this);
  bool anyGone = false;
  const Value argument = Value::payload(std::any(aNotification));
  for (const Ref<Component>& observer : observers) {
    // The message goes to the observer's object, so two observers on one object make it arrive
    // there twice.
    if (Component* c = observer.get()) c->gameObject().sendMessage(aNotification.name, argument);
    else anyGone = true;
  }
  if (!anyGone || !self) return;
  // Looked up again: an observer may have removed the last entry during the walk, which erases the
  // list and makes the old iterator invalid.
  found = notifications.find(aNotification.name);
  if (found == notifications.end()) return;
  // Destroyed observers read as empty: drop every empty entry.
  auto& list = found->second;
  // Unlike RemoveObserver, this leaves the name in the table even with an empty list, so hasList
  // still answers true.
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Component>& r) { return !r; }), list.end());
}

std::vector<Component*> NotificationCenter::observersOf(const std::string& name) const {
  std::vector<Component*> out;
  if (auto found = notifications.find(name); found != notifications.end())
    for (const auto& r : found->second)
      if (r) out.push_back(r.get());
  return out;
}

bool NotificationCenter::hasList(const std::string& name) const { return notifications.count(name) != 0; }

const ClassInfo& NotificationCenter::staticClass() {
  static const ClassInfo& info = ClassBuilder<NotificationCenter>("NotificationCenter").build();
  return info;
}

}  // namespace renovo::studio
