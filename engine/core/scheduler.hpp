#pragma once
// Delayed and repeating calls by name, and stepped routines.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/component.hpp"
#include "platform/routine.hpp"

namespace renovo::engine {

struct FrameClock;

class Scheduler {
 public:
  explicit Scheduler(const FrameClock& clock) : clock_(clock) {}
  ~Scheduler();

  void invoke(Component& target, const std::string& operation, double delay, double period, bool repeating);
  void cancelInvokes(const Component& target);
  void cancelInvoke(const Component& target, const std::string& operation);
  bool isInvoking(const Component& target, const std::string& operation) const;

  RoutineHandle start(Component& owner, Routine routine);
  void stop(RoutineHandle routine);
  void stopAll(const Component& owner);
  // The routines of many components at once (a deactivated tree), in one pass.
  void stopAllOf(const std::unordered_set<const Component*>& owners);
  bool isRunning(std::uint64_t id) const;

  // The frame's "due" point: delayed calls, then routines waiting on time or frames.
  void runDue();
  void runEndOfFrame();
  // Frees what was cancelled or has finished; never while a routine runs.
  void compact();
  std::size_t routineCount() const { return routines_.size(); }
  std::size_t invokeCount() const { return invokes_.size(); }

 private:
  struct InvokeEntry {
    Ref<Component> target;
    const Component* key;
    std::string operation;
    double due;
    double period;
    bool repeating;
    bool dead = false;
  };
  struct RoutineEntry {
    std::uint64_t id;
    Ref<Component> owner;
    const Component* key;
    Routine::Handle handle;
    std::int64_t readyFrame = 0;
    double due = 0;
    bool dead = false;
    bool running = false;
  };

  void resume(std::size_t index);
  bool ready(const RoutineEntry& e) const;

  const FrameClock& clock_;
  std::vector<InvokeEntry> invokes_;
  std::vector<RoutineEntry> routines_;
  std::uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace renovo::engine
