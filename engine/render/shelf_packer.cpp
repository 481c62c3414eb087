/*
 * Hands out positions from a cursor that moves right by width plus padding, and down by the
 * shelf's height when a row is full.
 */
#include "engine/render/shelf_packer.hpp"

#include <algorithm>

namespace renovo::engine {

ShelfPacker::ShelfPacker(int size, int padding) : size_(std::max(size, 1)), padding_(std::max(padding, 0)) {}

std::optional<ShelfPacker::Spot> ShelfPacker::place(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const int w = width + padding_, h = height + padding_;
  if (width > size_ || height > size_) return std::nullopt;
  // Tested without padding, which may hang over the edge: at size 100, a 100 wide rectangle still
  // fits.
  if (cursorX_ + width > size_) {
    // A new shelf below the current one.
    shelfY_ += shelfHeight_;
    shelfHeight_ = 0;
    cursorX_ = 0;
  }
  if (shelfY_ + height > size_) return std::nullopt;
  const Spot spot{cursorX_, shelfY_};
  cursorX_ += w;
  shelfHeight_ = std::max(shelfHeight_, h);
  return spot;
}

void ShelfPacker::clear() {
  shelfY_ = shelfHeight_ = cursorX_ = 0;
}

}  // namespace renovo::engine
