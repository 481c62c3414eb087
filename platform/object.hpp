#pragma once
// Everything the engine can destroy derives from Object; Ref<T> is the handle game
// code keeps, and it reads as empty once its target is destroyed.
#include <memory>
#include <string>
#include <type_traits>

namespace renovo {

struct Liveness {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<Liveness>()) {}
  explicit Object(std::shared_ptr<Liveness> shared) : life_(std::move(shared)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  // Every Ref to a freed object reads as empty, whoever freed it.
  virtual ~Object() { life_->alive = false; }

  bool alive() const { return life_->alive; }
  const std::shared_ptr<Liveness>& liveness() const { return life_; }
  // The text form the log uses: the name and the type in brackets.
  virtual std::string describe() const = 0;

 protected:
  void markDestroyed() { life_->alive = false; }

 private:
  std::shared_ptr<Liveness> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : life_(target ? target->liveness() : nullptr), ptr_(target) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return ptr_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // True for a handle that once pointed somewhere, even if the target is gone.
  bool wasSet() const { return ptr_ != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<Liveness> life_;
  T* ptr_ = nullptr;
};

}  // namespace renovo
