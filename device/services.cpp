#include "platform/services.hpp"

namespace renovo {

// The configuration is a value that always exists; an empty one means an
// unconfigured deployment (no ads, no store page), which the game must handle anyway.
const DeploymentConfig& Services::deployment() { return current().config; }

Services& Services::current() {
  static Services instance;
  return instance;
}

void Services::install(const Services& services) { current() = services; }

}  // namespace renovo
