/*
 * Runs operations by name after a delay, and steps coroutine routines against the frame clock.
 * Both kinds sit in vectors walked by index, and the code they run may append to those vectors, so
 * the walks fix their counts at the start and fetch entries again after a call. Stopping or
 * cancelling just marks an entry dead; compact later removes it and frees the coroutine frame. A
 * routine's promise holds what it waits for, which resume turns into a due time or frame and ready
 * tests.
 */
#include "engine/core/scheduler.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"

namespace renovo {

// Swallows the exception after logging it, so it does not leave h.resume() in Scheduler::resume
// and the depth count there is still put back.
void Routine::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    log(std::string("Routine ended by an error: ") + e.what());
  } catch (...) {
    log("Routine ended by an error");
  }
}

namespace engine {

namespace {
// Caps the calls one entry makes in a single runDue. With a period of 0.01 and a jump of 20
// seconds, 1000 calls run now and the rest stay due for the next pass.
constexpr int kMaxCatchUp = 1000;
}

Scheduler::~Scheduler() {
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
}

void Scheduler::invoke(Component& target, const std::string& operation, double delay, double period,
                       bool repeating) {
  if (!target.classInfo().operation(operation)) {
    log("Trying to Invoke method: " + target.classInfo().name + "." + operation + " couldn't be called.");
    return;
  }
  // The raw key is for comparing identity, the Ref for telling whether the target still exists. A
  // negative delay counts as 0.
  invokes_.push_back({Ref<Component>(&target), &target, operation, clock_.gameTime + std::max(0.0, delay),
                      period, repeating});
}

void Scheduler::cancelInvokes(const Component& target) {
  for (auto& e : invokes_)
    if (e.key == &target) e.dead = true;
}

void Scheduler::cancelInvoke(const Component& target, const std::string& operation) {
  for (auto& e : invokes_)
    if (e.key == &target && e.operation == operation) e.dead = true;
}

bool Scheduler::isInvoking(const Component& target, const std::string& operation) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
    return !e.dead && e.key == &target && e.operation == operation && e.target;
  });
}

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  routines_.push_back({nextId_++, Ref<Component>(&owner), &owner, h});
  // Copied before the first resume, since the routine runs at once up to its first wait and may
  // start others that move the vector.
  const std::uint64_t id = routines_.back().id;
  resume(routines_.size() - 1);
  return RoutineHandle{id};
}

void Scheduler::stop(RoutineHandle routine) {
  for (auto& r : routines_)
    if (r.id == routine.id) r.dead = true;
}

void Scheduler::stopAll(const Component& owner) {
  for (auto& r : routines_)
    if (r.key == &owner) r.dead = true;
}

void Scheduler::stopAllOf(const std::unordered_set<const Component*>& owners) {
  if (owners.empty()) return;
  for (auto& r : routines_)
    if (!r.dead && owners.count(r.key)) r.dead = true;
}

bool Scheduler::isRunning(std::uint64_t id) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const RoutineEntry& r) { return r.id == id && !r.dead && r.owner; });
}

void Scheduler::resume(std::size_t index) {
  Routine::Handle h = routines_[index].handle;
  routines_[index].running = true;
  ++depth_;
  h.resume();
  --depth_;
  // The routine may have started others: the vector may have moved.
  RoutineEntry& e = routines_[index];
  e.running = false;
  if (h.done()) {
    e.dead = true;
    return;
  }
  const WaitRequest& w = h.promise().wait;
  switch (w.kind) {
    case WaitKind::GameSeconds: e.due = clock_.gameTime + w.seconds; break;
    case WaitKind::RealSeconds: e.due = clock_.realTime + w.seconds; break;
    default: e.readyFrame = clock_.frame + 1; break;
  }
}

bool Scheduler::ready(const RoutineEntry& e) const {
  const WaitRequest& w = e.handle.promise().wait;
  switch (w.kind) {
    case WaitKind::NextFrame:
    case WaitKind::None: return clock_.frame >= e.readyFrame;
    case WaitKind::EndOfFrame: return false;
    case WaitKind::GameSeconds: return clock_.gameTimeReached(e.due);
    case WaitKind::RealSeconds: return clock_.realTimeReached(e.due);
    // An id that has finished, been stopped or been removed by compact counts as done, so the
    // waiter goes on.
    case WaitKind::Routine: return !isRunning(w.routine);
  }
  return false;
}

void Scheduler::runDue() {
  const std::size_t invokeCount = invokes_.size();
  for (std::size_t i = 0; i < invokeCount; ++i) {
    for (int round = 0; round < kMaxCatchUp; ++round) {
      InvokeEntry& e = invokes_[i];
      if (e.dead) break;
      Component* target = e.target.get();
      if (!target) {
        e.dead = true;
        break;
      }
      if (!clock_.gameTimeReached(e.due)) break;
      // Copied because the call may grow invokes_ and leave e dangling. The entry is also advanced
      // or marked dead before the call, so the operation can cancel or requeue itself.
      const std::string operation = e.operation;
      const double period = e.period;
      // Without a positive period the entry moves just past now: due 3 at game time 5 becomes
      // 5.000000001, with at most one call per pass.
      if (e.repeating) e.due += e.period > 0 ? e.period : (clock_.gameTime - e.due) + 1e-9;
      else e.dead = true;
      if (const OperationInfo* op = target->classInfo().operation(operation)) op->invoke(*target, {});
      if (period <= 0) break;
    }
  }
  const std::size_t routineCount = routines_.size();
  for (std::size_t i = 0; i < routineCount; ++i) {
    RoutineEntry& e = routines_[i];
    if (e.dead || e.running) continue;
    if (!e.owner) {
      e.dead = true;
      continue;
    }
    if (ready(e)) resume(i);
  }
}

void Scheduler::runEndOfFrame() {
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& e = routines_[i];
    if (e.dead || e.running || !e.owner) continue;
    // Each index is visited once, so a routine that waits for the frame's end again resumes at the
    // next call.
    if (e.handle.promise().wait.kind == WaitKind::EndOfFrame) resume(i);
  }
}

void Scheduler::compact() {
  // A running routine's frame must not be destroyed, and resume still holds an index into
  // routines_.
  if (depth_ > 0) return;
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead || !e.target; });
  for (auto& r : routines_)
    if ((r.dead || !r.owner) && !r.running && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

}  // namespace engine
}  // namespace renovo
