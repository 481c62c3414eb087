#pragma once
// The automatic render scale: told how long each frame's work took, it lowers the 3D
// view's scale by a step when frames keep missing 60 a second and raises it again after a
// longer stretch in which the larger scale would clearly fit. Knows no window or GL, so
// any frame loop can feed it.
#include <array>
#include <cstdint>

namespace renovo::engine {

class RenderScaleGovernor {
 public:
  static constexpr std::array<float, 5> kSteps{1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
  static constexpr double kFrameBudget = 1.0 / 60;
  // Lowered when half of the last kSlowWindow frames went over the budget: a lone slow
  // frame (a scene loading, a save) moves nothing, every other frame missing does. Each
  // step down is judged on a whole window of frames drawn at the scale it leaves.
  static constexpr int kSlowWindow = 12;
  static constexpr int kSlowToLower = 6;
  // Raised after this many frames in a row whose time, grown with the area of the next
  // step up, still fits in this share of the budget. Counting all of a frame as fill work
  // overestimates the larger scale's cost, so a raise rarely has to be taken back.
  static constexpr int kFirstRaiseWait = 180;
  static constexpr double kHeadroom = 0.9;
  // A raise taken back within this many frames doubles the wait for the next one.
  static constexpr int kRegretWindow = 600;
  static constexpr int kMaxRaiseWait = 1440;

  // The time one frame's work took, in seconds, without any wait to keep the pace.
  // Returns the scale to draw the next frame at; a change gets one log line.
  float frame(double seconds);
  float scale() const { return kSteps[step_]; }
  // Frames the stretch for the next raise needs now.
  int raiseWait() const { return raiseWait_; }

 private:
  void change(int step);

  std::size_t step_ = 0;
  std::array<float, kSlowWindow> recent_{};  // the last frames' times in seconds, a ring
  std::uint32_t slowBits_ = 0;               // which of them went over the budget
  std::size_t next_ = 0;                     // where the ring takes the next frame
  int seen_ = 0;                             // frames in the ring since the last change, up to its size
  int roomy_ = 0;                            // frames in a row that leave room for the next step up
  int raiseWait_ = kFirstRaiseWait;
  int sinceRaise_ = -1;  // frames since the last raise; -1 when there was none to regret
};

}  // namespace renovo::engine
