/*
 * Plays the clips of an AnimatorController on an object and its parts. Each advance() moves the
 * clock, collects the events passed, takes at most one transition, writes the pose and sends the
 * events last. Playback holds the current state, the clock and the bindings from the controller's
 * targets to parts and fields. Until the first advance() with a controller there is no state, and
 * play() only notes where to start; after that it enters the state and poses at once. Triggers are
 * kept outside Playback, so they survive a change of controller.
 */
#include <algorithm>
#include <cmath>

#include "engine/animation/controller.hpp"
#include "platform/animation.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/time.hpp"

namespace renovo {

using engine::anim::Property;

namespace {
// stateName() returns a reference, so its empty answer must be an object that outlives the call.
const std::string kNoState;

// Packs a value into four floats, so that one kind of track serves all field types. An integer 7
// becomes (7, 0, 0, 0); a type not listed gives zeros.
Vec4 toVec4(const Value& v) {
  if (auto* d = v.as<double>()) return Vec4(static_cast<float>(*d), 0, 0, 0);
  if (auto* i = v.as<std::int64_t>()) return Vec4(static_cast<float>(*i), 0, 0, 0);
  if (auto* b = v.as<bool>()) return Vec4(*b ? 1.0f : 0.0f, 0, 0, 0);
  if (auto* v2 = v.as<Vec2>()) return Vec4(v2->x, v2->y, 0, 0);
  if (auto* v3 = v.as<Vec3>()) return Vec4(*v3, 0);
  if (auto* c = v.as<Color>()) return Vec4(c->r, c->g, c->b, c->a);
  return Vec4(0);
}

// The way back from toVec4(), by the field's kind: x = 2.6 gives the Int 3, and x = 0.5 is still
// false for a Bool.
Value fromVec4(FieldKind kind, const Vec4& v) {
  switch (kind) {
    case FieldKind::Int: return Value(static_cast<std::int64_t>(std::llround(v.x)));
    case FieldKind::Bool: return Value(v.x > 0.5f);
    case FieldKind::Vector2: return Value(Vec2(v.x, v.y));
    case FieldKind::Vector3: return Value(Vec3(v.x, v.y, v.z));
    case FieldKind::Rgba: return Value(Color(v.x, v.y, v.z, v.w));
    default: return Value(static_cast<double>(v.x));
  }
}

// The kinds fromVec4() can write back; a field of another kind is refused when applyPose() binds
// it.
bool animatable(FieldKind k) {
  return k == FieldKind::Float || k == FieldKind::Int || k == FieldKind::Bool || k == FieldKind::Vector2 ||
         k == FieldKind::Vector3 || k == FieldKind::Rgba;
}
}  // namespace

// What belongs to one run of one controller. setController() replaces it whole, because the
// indices in it mean nothing to another controller.
struct Animator::Playback {
  // One per controller target, at the same index: where its tracks write, and the values found
  // there when it was bound.
  struct Binding {
    bool bound = false;
    // Limits the log to one line per target, though binding is tried again with each pose.
    bool reported = false;
    Ref<Transform> part;
    Ref<Component> component;
    const FieldInfo* field = nullptr;
    // The base for relative tracks, which add to it or, for scale, multiply it.
    Vec3 restPosition{0}, restEuler{0}, restScale{1};
    Vec4 restValue{0};
  };
  // An index into the controller's states, or -1 until the first advance().
  int state = -1;
  float time = 0;  // seconds into the state's clip, not wrapped
  std::vector<Binding> bindings;
  // A start asked for before the first advance(); empty means the default state.
  std::string pendingState;
  float pendingTime = 0;
  std::set<std::string> reported;
  std::vector<std::string> dueEvents;
};

Animator::Animator() : run_(std::make_unique<Playback>()) {}
Animator::~Animator() = default;

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  // Only a start not yet used is carried over. If a state was already playing, the new controller
  // begins in its default state.
  std::string pending = run_->state >= 0 ? std::string() : run_->pendingState;
  float pendingTime = run_->pendingTime;
  run_ = std::make_unique<Playback>();
  run_->pendingState = std::move(pending);
  run_->pendingTime = pendingTime;
}

void Animator::unknownTrigger(const std::string& name) {
  // Without a controller there is nothing to check against. The callers go on in either case, so
  // an unknown name is still stored.
  if (!controller_ || controller_->triggerNames.count(name)) return;
  if (run_->reported.insert(name).second) log(describe() + ": its controller has no trigger " + name);
}

void Animator::setTrigger(const std::string& name) {
  unknownTrigger(name);
  triggers_.insert(name);
}

void Animator::resetTrigger(const std::string& name) {
  unknownTrigger(name);
  triggers_.erase(name);
}

bool Animator::isTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }

const std::string& Animator::stateName() const {
  if (!controller_ || run_->state < 0) return kNoState;
  return controller_->states[static_cast<std::size_t>(run_->state)].name;
}

// Before the first frame this is the pending time, and a state with no clip or an empty one gives
// 1. At 5 seconds into a clip of 2, a looping clip gives 1 / 2 = 0.5 and any other min(2.5, 1) =
// 1.
float Animator::normalizedTime() const {
  if (!controller_ || run_->state < 0) return run_->pendingTime;
  const auto& s = controller_->states[static_cast<std::size_t>(run_->state)];
  if (s.clip < 0) return 1;
  const auto& clip = controller_->clips[static_cast<std::size_t>(s.clip)];
  if (clip.length <= 0) return 1;
  if (clip.loop) return std::fmod(run_->time, clip.length) / clip.length;
  return std::min(run_->time / clip.length, 1.0f);
}

void Animator::play(const std::string& state, float normalizedTime) {
  // clamp() would let a NaN through to the clock.
  if (!std::isfinite(normalizedTime)) normalizedTime = 0;
  normalizedTime = std::clamp(normalizedTime, 0.0f, 1.0f);
  // Before the first frame (a scene file, instantiation) the pose is left alone: the rest
  // pose of relative tracks is taken on the first frame.
  if (!controller_ || run_->state < 0) {
    // With no controller yet the name is stored unchecked; advance() looks it up and falls back to
    // the default state.
    if (controller_ && controller_->findState(state) < 0) {
      log(describe() + ": its controller has no state " + state);
      return;
    }
    run_->pendingState = state;
    run_->pendingTime = normalizedTime;
    return;
  }
  int index = controller_->findState(state);
  if (index < 0) {
    log(describe() + ": its controller has no state " + state);
    return;
  }
  enter(index, normalizedTime);
  applyPose();
}

// Sets state and clock only, and leaves posing to the caller: 0.25 into a clip of 4 seconds sets
// the clock to 1. Bindings are untouched, so rest values carry over from state to state.
void Animator::enter(int state, float normalizedTime) {
  run_->state = state;
  const auto& s = controller_->states[static_cast<std::size_t>(state)];
  float length = s.clip >= 0 ? controller_->clips[static_cast<std::size_t>(s.clip)].length : 0;
  run_->time = normalizedTime * length;
}

void Animator::update() { advance(Time::deltaTime()); }

void Animator::advance(float dt) {
  if (!controller_) return;
  Playback& run = *run_;
  if (run.state < 0) {
    int first = controller_->defaultState;
    if (!run.pendingState.empty()) {
      first = controller_->findState(run.pendingState);
      if (first < 0) {
        log(describe() + ": its controller has no state " + run.pendingState);
        first = controller_->defaultState;
      }
    }
    // The pending time counts only together with a state name; without one the default state
    // starts at 0.
    enter(first, run.pendingState.empty() ? 0 : run.pendingTime);
    run.pendingState.clear();
  }

  const engine::anim::State& state = controller_->states[static_cast<std::size_t>(run.state)];
  const engine::anim::Clip* clip = state.clip >= 0 ? &controller_->clips[static_cast<std::size_t>(state.clip)]
                                                   : nullptr;
  const float before = run.time;
  // The clock never runs backwards: a negative speed just holds it.
  run.time += std::max(0.0f, dt * speed * state.speed);

  run.dueEvents.clear();
  if (clip && !clip->events.empty()) {
    if (clip->loop && clip->length > 0) {
      // Each loop the frame touches is checked with the event's time shifted by whole lengths.
      // With length 1, an event at 0.2 and a frame from 0.9 to 2.3, loops 0 to 2 give 0.2, 1.2 and
      // 2.2, so it is due twice.
      const int first = static_cast<int>(std::floor(before / clip->length));
      // The cap bounds the work when a clip is very short or a step very long; events of loops
      // beyond it are dropped.
      const int last = std::min(first + 64, static_cast<int>(std::floor(run.time / clip->length)));
      for (int k = first; k <= last; ++k)
        for (const auto& e : clip->events) {
          float t = static_cast<float>(k) * clip->length + e.time;
          // The start counts and the end does not, so an event on the border of two frames is not
          // due in both.
          if (t >= before && t < run.time) run.dueEvents.push_back(e.operation);
        }
    } else {
      for (const auto& e : clip->events)
        if (e.time >= before && e.time < run.time) run.dueEvents.push_back(e.operation);
    }
  }

  // A state without a clip has ended at once. A looping clip counts as ended after its first pass,
  // since the clock is not wrapped.
  const bool ended = !clip || run.time >= clip->length;
  auto fires = [&](const engine::anim::Transition& t) {
    return (t.trigger.empty() || triggers_.count(t.trigger)) && (!t.onEnd || ended);
  };
  // A transition from any state is passed over when it leads to the current one; otherwise one
  // without a trigger would restart its target every frame.
  const engine::anim::Transition* chosen = nullptr;
  // Transitions from any state come first, then the current state's, each in file order.
  for (const auto& t : controller_->transitions)
    if (t.from < 0 && t.to != run.state && fires(t)) {
      chosen = &t;
      break;
    }
  if (!chosen)
    for (const auto& t : controller_->transitions)
      if (t.from == run.state && fires(t)) {
        chosen = &t;
        break;
      }
  if (chosen) {
    // Only the transition taken uses up its trigger; the others stay set for later frames.
    if (!chosen->trigger.empty()) triggers_.erase(chosen->trigger);
    enter(chosen->to, 0);
  }
  applyPose();

  // Last: an event's operation may disable, destroy or re-point this animator.
  auto events = std::move(run.dueEvents);
  // From here on run, state and clip must not be used: an operation may set a new controller,
  // which frees the Playback that run refers to. The events are in a local for the same reason.
  GameObject& owner = gameObject();
  for (const auto& op : events) {
    if (!alive()) return;
    owner.sendMessage(op);
  }
}

void Animator::applyPose() {
  Playback& run = *run_;
  if (!controller_ || run.state < 0) return;
  const auto& state = controller_->states[static_cast<std::size_t>(run.state)];
  if (state.clip < 0) return;
  const auto& clip = controller_->clips[static_cast<std::size_t>(state.clip)];
  // The clock is folded only for sampling: 5 seconds into a clip of 2 samples a looping clip at 1
  // and holds any other at 2.
  float t = run.time;
  if (clip.loop && clip.length > 0) t = std::fmod(t, clip.length);
  else t = std::min(t, clip.length);
  // Sized by the controller's targets, not the clip's tracks, so clips that move the same target
  // share one binding.
  run.bindings.resize(controller_->targets.size());

  for (const auto& track : clip.tracks) {
    const engine::anim::Target& target = controller_->targets[static_cast<std::size_t>(track.target)];
    auto& b = run.bindings[static_cast<std::size_t>(track.target)];
    // The part or component has gone since it was bound, so it is looked up again and new rest
    // values are taken.
    if (b.bound && (!b.part || (target.property == Property::Field && !b.component))) b.bound = false;
    if (!b.bound) {
      Transform* part = target.path.empty() ? &transform() : transform().find(target.path);
      Component* comp = nullptr;
      const FieldInfo* field = nullptr;
      std::string problem;
      if (!part) {
        problem = "no part at path " + target.path;
      } else if (target.property == Property::Field) {
        const ClassInfo* cls = ClassRegistry::instance().find(target.component);
        comp = cls ? part->gameObject().getComponent(*cls) : nullptr;
        field = cls ? cls->field(target.field) : nullptr;
        if (!comp) problem = "no " + target.component + " on " + part->gameObject().name();
        else if (!field || !animatable(field->type.kind))
          problem = target.component + " has no number field " + target.field;
        else if (field->readOnly()) problem = target.component + "." + target.field + " is read-only";
      }
      if (!problem.empty()) {
        if (!b.reported) log(describe() + ": " + problem);
        b.reported = true;
        // Only this track is skipped; a part added later is picked up by a later pose.
        continue;
      }
      b.bound = true;
      b.part = part;
      b.component = comp;
      b.field = field;
      // Read once, before this binding's first write. Read anew each frame, it would include the
      // last offset, and relative tracks would drift.
      b.restPosition = part->localPosition();
      b.restEuler = part->localEulerAngles();
      b.restScale = part->localScale();
      if (field) b.restValue = toVec4(field->get(*comp));
    }

    const Vec4 v = track.sample(t);
    const Vec3 v3(v);
    Transform& part = *b.part;
    switch (target.property) {
      case Property::Position: {
        Vec3 p = target.relative ? b.restPosition + v3 : v3;
        if (p != part.localPosition()) part.setLocalPosition(p);
        break;
      }
      case Property::Euler: {
        Vec3 e = target.relative ? b.restEuler + v3 : v3;
        if (e != part.localEulerAngles()) part.setLocalEulerAngles(e);
        break;
      }
      case Property::Scale: {
        // Relative scale multiplies: a rest of 2 and a track value of 1.5 give 3, and a track
        // value of 1 changes nothing.
        Vec3 s = target.relative ? b.restScale * v3 : v3;
        if (s != part.localScale()) part.setLocalScale(s);
        break;
      }
      case Property::Field: {
        Value next = fromVec4(b.field->type.kind, target.relative ? b.restValue + v : v);
        // Compared after conversion: a track going from 2.1 to 2.4 on an Int field gives 2 both
        // times, and set() is not called again.
        if (toVec4(next) != toVec4(b.field->get(*b.component))) b.field->set(*b.component, next);
        break;
      }
    }
  }
}

// Setting "state" plays from 0, so "normalizedTime" has to be applied after it, as listed, for a
// copy to keep its place.
const ClassInfo& Animator::staticClass() {
  static const ClassInfo& info =
      ClassBuilder<Animator>("Animator")
          .property<std::shared_ptr<AnimatorController>>(
              "controller", [](const Animator& a) { return a.controller(); },
              [](Animator& a, std::shared_ptr<AnimatorController> c) { a.setController(std::move(c)); })
          .field("speed", &Animator::speed)
          .property<std::string>(
              // Before the first frame: the state it will start in, so copies start there too.
              "state", [](const Animator& a) { return a.run_->state < 0 ? a.run_->pendingState : a.stateName(); },
              [](Animator& a, std::string s) {
                // Empty is what the getter answers when no start was asked for, so copying it must
                // leave the default state in force.
                if (!s.empty()) a.play(s, 0);
              })
          .property<float>(
              "normalizedTime", [](const Animator& a) { return a.normalizedTime(); },
              [](Animator& a, float t) {
                if (a.stateName().empty()) a.run_->pendingTime = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f);
                else a.play(a.stateName(), t);
              })
          .property<std::string>(
              "triggers",
              [](const Animator& a) {
                std::string out;
                for (const auto& t : a.triggers()) out += (out.empty() ? "" : ",") + t;
                return out;
              },
              [](Animator& a, std::string list) {
                // The list replaces the whole set, and names go in without the check setTrigger()
                // makes.
                a.triggers_.clear();
                std::size_t start = 0;
                // For "a,b" the start goes 0, 2, 4 and the loop ends past size 3. Empty pieces are
                // skipped, so an empty list only clears.
                while (start <= list.size()) {
                  std::size_t comma = std::min(list.find(',', start), list.size());
                  if (comma > start) a.triggers_.insert(list.substr(start, comma - start));
                  start = comma + 1;
                }
              })
          .op("setTrigger", &Animator::setTrigger)
          .op("resetTrigger", &Animator::resetTrigger)
          .build();
  return info;
}

}  // namespace renovo
