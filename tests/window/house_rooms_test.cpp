// The shipped house drawn per room and whole: from places all over the house and garden,
// the window shows the same picture, pixel for pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sprite.hpp"
#include "window/virtual_display.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

struct Spot {
  const char* name;
  const char* position;
  int yaw, pitch;  // pitch: up is negative
};

// Each faces openings: doors, arches, windows and the door slot, from both sides.
const Spot kSpots[] = {
    {"garden-front", "0 0.92 -7", 0, 0},
    {"garden-corner", "12 0.92 -9", -40, 0},
    {"garden-back", "-3 0.92 15", 160, 0},
    {"hall-back", "0 0.92 1.5", 0, 0},
    {"hall-front-door", "0 0.92 10", 180, 0},
    {"lounge-to-hall", "-7.5 0.92 2", 70, 0},
    {"kitchen-window", "5.5 0.92 4", 160, 0},
    {"bedroom-door", "-6 0.92 9", 90, 0},
    {"washroom-slot", "4 0.92 8", 100, 0},
    {"looking-up-in-the-hall", "0 0.92 6", 30, -50},
    {"in-the-front-doorway", "0 0.92 0", 30, 0},
    {"in-the-arch", "-2 0.92 2.6", -90, 10},
    {"against-the-hall-wall", "1.55 0.92 5", 80, 0},
};

std::vector<std::uint8_t> pixels(const fs::path& path) {
  auto s = readScreenshot(path.string());
  return s ? s->pixels() : std::vector<std::uint8_t>{};
}

TEST(HouseRoomsWindow, ThePictureIsTheSameDrawnPerRoomAndWhole) {
  if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
  VirtualDisplay display;
  ASSERT_TRUE(display.ready()) << "Xvfb did not start";
  const fs::path dir = fs::path(::testing::TempDir()) / ("renovo-house-rooms-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  // Both pictures of a spot come from the same frame's state: nothing runs between them.
  const fs::path script = dir / "tour.play";
  {
    std::ofstream out(script);
    out << "scene 1\nframes 3\nset Canvas active false\n";
    for (const Spot& s : kSpots) {
      out << "set Player position " << s.position << "\nset Player euler 0 " << s.yaw << " 0\n";
      out << "set Player MyFirstPersonController.rotationX " << s.pitch << "\nframes 2\n";
      out << "screenshot " << (dir / (std::string(s.name) + "-rooms.png")).string() << "\n";
      out << "set \"Room Portals\" active false\n";
      out << "screenshot " << (dir / (std::string(s.name) + "-whole.png")).string() << "\n";
      out << "set \"Room Portals\" active true\n";
    }
  }
  const RunResult r = runGame("DISPLAY=" + display.name(), "--data-dir " + (dir / "data").string() + " --script " +
                                                               script.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;

  std::vector<std::uint8_t> previous;
  for (const Spot& s : kSpots) {
    SCOPED_TRACE(s.name);
    const auto rooms = pixels(dir / (std::string(s.name) + "-rooms.png"));
    const auto whole = pixels(dir / (std::string(s.name) + "-whole.png"));
    ASSERT_EQ(rooms.size(), 1280u * 720u * 4u);
    ASSERT_EQ(whole.size(), rooms.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < rooms.size(); i += 4)
      differ += rooms[i] != whole[i] || rooms[i + 1] != whole[i + 1] || rooms[i + 2] != whole[i + 2];
    EXPECT_EQ(differ, 0u) << "pixels that differ";
    // The camera did move: every spot shows something else.
    EXPECT_NE(rooms, previous);
    previous = rooms;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace renovo::test
