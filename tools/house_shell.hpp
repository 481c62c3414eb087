#pragma once
// What makes the rooms read as a house: the roof, skirting, door casings, the garden's path
// and fence, the sky and the shower. Nothing here collides or is aimed at, and nothing
// stands among the house's items, so the save's lists are not touched.
#include <vector>

#include "tools/house_plan.hpp"

namespace renovo::housegen {

class HouseShell {
 public:
  HouseShell(const json& plan, const json& materials, const std::vector<Room>& rooms,
             const std::vector<Opening>& openings, double thick, double height);

  // Every part, each a top-level object of the scene (and of the menu's backdrop).
  std::vector<json> parts() const;
  // The scene's sky; the backdrop takes it as it is, being no mesh.
  json sky() const;

 private:
  // The outside faces of the rooms, as (x0, z0, x1, z1).
  std::vector<double> footprint() const;
  // Which way the garden lies from an opening in an outside wall: +1 or -1 across its line.
  double outward(const Opening& o, const std::string& where) const;
  json roof() const;
  json skirting() const;
  json gardenPath() const;
  json doorCasings() const;
  json gardenFence() const;
  json shower() const;

  const json& plan_;
  const json& materials_;
  const std::vector<Room>& rooms_;
  const std::vector<Opening>& openings_;
  double thick_, height_;
};

}  // namespace renovo::housegen
