#pragma once
// Places rectangles in a square picture row by row ("shelves"): each goes to the right of
// the last one on the newest shelf, or starts a new shelf under it. Space is won back
// only by clearing everything, which suits text that changes slowly.
#include <optional>

namespace renovo::engine {

class ShelfPacker {
 public:
  struct Spot {
    int x = 0;
    int y = 0;
  };

  // `padding` pixels are kept free to the right of and below every rectangle.
  ShelfPacker(int size, int padding);

  // Where a `width` x `height` rectangle goes, top left from the picture's top left;
  // none when it no longer fits.
  std::optional<Spot> place(int width, int height);
  void clear();
  int size() const { return size_; }

 private:
  int size_;
  int padding_;
  int shelfY_ = 0;       // top of the newest shelf
  int shelfHeight_ = 0;  // its tallest rectangle, padding included
  int cursorX_ = 0;
};

}  // namespace renovo::engine
