#pragma once
// Resources are loaded by name and shared; each kind registers a loader with the engine.
#include <memory>
#include <string>

#include "platform/object.hpp"

namespace renovo {

class Resource {
 public:
  virtual ~Resource() = default;
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  // The folder under content/ that resources of this kind live in, e.g. "materials".
  virtual const char* kind() const = 0;

 private:
  std::string name_;
};

}  // namespace renovo
