#pragma once
// Stepped routines: C++20 coroutines that the engine resumes on the main thread.
//
//   Routine Door::Swing() { co_await Wait::seconds(0.5f); open(); co_await Wait::nextFrame(); }
//   startRoutine(Swing());
#include <coroutine>
#include <cstdint>
#include <utility>

namespace renovo {

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Routine };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::uint64_t routine = 0;
};

class Routine {
 public:
  struct promise_type {
    WaitRequest wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // Logs and ends the routine: no exception leaves a component's step.
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// What a routine can wait for.
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = request; }
  void await_resume() const noexcept {}
};

// Identifies a started routine; 0 is none.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

struct Wait {
  static WaitAwaiter nextFrame() { return {{WaitKind::NextFrame, 0, 0}}; }
  static WaitAwaiter endOfFrame() { return {{WaitKind::EndOfFrame, 0, 0}}; }
  // Game time: stands still while the time scale is 0.
  static WaitAwaiter seconds(double s) { return {{WaitKind::GameSeconds, s, 0}}; }
  // Real time; the routine resumes on the main thread between frames.
  static WaitAwaiter realtime(double s) { return {{WaitKind::RealSeconds, s, 0}}; }
  // Until another routine has finished or was stopped.
  static WaitAwaiter routine(RoutineHandle r) { return {{WaitKind::Routine, 0, r.id}}; }
};

}  // namespace renovo
