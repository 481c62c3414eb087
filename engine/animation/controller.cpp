/*
 * Turns the JSON text of a controller into tables linked by index, and samples keyframed tracks.
 * readFile loads the text and hands it to parse, which reads clips, then states, then the default
 * state and transitions, since the later stages look names up in what the earlier ones stored.
 * Tracks refer to one shared target list, so tracks of different clips that move the same thing
 * get the same target number. Bad input ends in a std::runtime_error that says what is wrong, and
 * the half-built controller is dropped.
 */
#include "engine/animation/controller.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace renovo {

using json = nlohmann::json;

namespace engine::anim {

// Takes in all five fields, so two targets that differ only in relative stay separate entries in
// the map targetIndex searches. A new field must join both ties, or tracks that differ in it alone
// would be merged.
bool Target::operator<(const Target& o) const {
  return std::tie(path, property, component, field, relative) <
         std::tie(o.path, o.property, o.component, o.field, o.relative);
}

// Holds the first and last values outside the keys and blends linearly between neighbours inside
// them, which needs keys sorted by time. With keys at 1 s (value 0) and 3 s (value 10), a time of
// 1.5 gives f = 0.5 / 2 = 0.25 and a value of 2.5.
Vec4 Track::sample(float time) const {
  if (keys.empty()) return Vec4(0);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // For an ordinary number the returns above leave a time strictly inside the range, so next is
  // neither begin nor end and prev exists. Where several keys share a time, the search passes all
  // of them, so the value jumps to the last one there.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  auto prev = next - 1;
  float span = next->time - prev->time;
  float f = span > 0 ? (time - prev->time) / span : 1.0f;
  return prev->value + (next->value - prev->value) * f;
}

}  // namespace engine::anim

namespace {

[[noreturn]] void bad(const std::string& what) { throw std::runtime_error(what); }

float number(const json& j, const std::string& where) {
  // Checking the type before get lets the error name the place in the controller; the JSON
  // library's own exception would not.
  if (!j.is_number()) bad(where + " must be a number");
  double d = j.get<double>();
  if (!std::isfinite(d)) bad(where + " must be a finite number");
  return static_cast<float>(d);
}

std::string text(const json& j, const std::string& where) {
  if (!j.is_string()) bad(where + " must be a string");
  return j.get<std::string>();
}

engine::anim::Target readTarget(const json& tj, const std::string& where) {
  engine::anim::Target t;
  // Each lookup is guarded by contains because operator[] on a const json object must not be given
  // a missing key.
  if (tj.contains("path")) t.path = text(tj["path"], where + " path");
  if (!tj.contains("property")) bad(where + " has no \"property\"");
  std::string p = text(tj["property"], where + " property");
  if (p == "position") t.property = engine::anim::Property::Position;
  else if (p == "euler") t.property = engine::anim::Property::Euler;
  else if (p == "scale") t.property = engine::anim::Property::Scale;
  else if (auto dot = p.find('.'); dot != std::string::npos && dot > 0 && dot + 1 < p.size()) {
    // The split is at the first dot, so "A.b.c" gives component "A" and field "b.c". Both sides
    // must have text: ".b" and "A." fall through to the error.
    t.property = engine::anim::Property::Field;
    t.component = p.substr(0, dot);
    t.field = p.substr(dot + 1);
  } else {
    bad(where + " property \"" + p + "\" is not position, euler, scale or Component.field");
  }
  if (tj.contains("relative")) {
    if (!tj["relative"].is_boolean()) bad(where + " relative must be true or false");
    t.relative = tj["relative"].get<bool>();
  }
  return t;
}

// Reads one key, with stricter rules for the transform properties, which take exactly three
// numbers, than for component fields, which take a single number or one to four in an array.
engine::anim::Keyframe readKey(const json& kj, bool transformProperty, const std::string& where) {
  if (!kj.is_object() || !kj.contains("time") || !kj.contains("value"))
    bad(where + " must be {\"time\": seconds, \"value\": ...}");
  engine::anim::Keyframe k;
  k.time = number(kj["time"], where + " time");
  if (k.time < 0) bad(where + " time must not be negative");
  const json& v = kj["value"];
  if (v.is_number()) {
    if (transformProperty) bad(where + " value must be [x, y, z]");
    // A single number fills x only and leaves the other three parts at 0, the same result as a
    // one-element array.
    k.value.x = number(v, where + " value");
  } else if (v.is_array() && !v.empty() && v.size() <= 4) {
    if (transformProperty && v.size() != 3) bad(where + " value must be [x, y, z]");
    for (std::size_t i = 0; i < v.size(); ++i) k.value[static_cast<int>(i)] = number(v[i], where + " value");
  } else {
    bad(where + " value must be a number or an array of up to 4 numbers");
  }
  return k;
}

// Finds or adds a target. The list's size before the push is the new entry's index, and emplace
// ignores that number when the target is already known: the first target gets 0, the next 1, and a
// repeat of the first returns 0 and adds nothing. This holds only while seen and c.targets grow
// together.
int targetIndex(AnimatorController& c, std::map<engine::anim::Target, int>& seen, const engine::anim::Target& t) {
  auto [it, added] = seen.emplace(t, static_cast<int>(c.targets.size()));
  if (added) c.targets.push_back(t);
  return it->second;
}

// Besides returning the clip, this adds its targets to the controller, so all clips of one
// controller must be read with the same seen map.
engine::anim::Clip readClip(AnimatorController& c, std::map<engine::anim::Target, int>& seen, const std::string& name, const json& cj) {
  const std::string where = "clip \"" + name + "\"";
  if (!cj.is_object()) bad(where + " must be an object");
  engine::anim::Clip clip;
  clip.name = name;
  if (cj.contains("loop")) {
    if (!cj["loop"].is_boolean()) bad(where + " loop must be true or false");
    clip.loop = cj["loop"].get<bool>();
  }
  float lastKey = 0;
  if (cj.contains("tracks")) {
    if (!cj["tracks"].is_array()) bad(where + " tracks must be an array");
    for (std::size_t i = 0; i < cj["tracks"].size(); ++i) {
      const json& tj = cj["tracks"][i];
      const std::string tw = where + " track " + std::to_string(i);
      if (!tj.is_object()) bad(tw + " must be an object");
      engine::anim::Track track;
      engine::anim::Target target = readTarget(tj, tw);
      track.target = targetIndex(c, seen, target);
      // Refusing an empty list here is what makes keys.back() valid further down.
      if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) bad(tw + " needs a non-empty \"keys\" array");
      for (std::size_t k = 0; k < tj["keys"].size(); ++k)
        track.keys.push_back(readKey(tj["keys"][k], target.property != engine::anim::Property::Field,
                                     tw + " key " + std::to_string(k)));
      // Keys may be listed in any order, but sample searches them by time. The stable sort keeps
      // the listed order for equal times, which decides the value a jump lands on.
      std::stable_sort(track.keys.begin(), track.keys.end(),
                       [](const engine::anim::Keyframe& a, const engine::anim::Keyframe& b) { return a.time < b.time; });
      lastKey = std::max(lastKey, track.keys.back().time);
      clip.tracks.push_back(std::move(track));
    }
  }
  // Without an explicit length the clip lasts until its latest key: tracks ending at 1.5 s and 2 s
  // give 2 s. A given length replaces that even when shorter, and event times never extend it.
  clip.length = lastKey;
  if (cj.contains("length")) {
    clip.length = number(cj["length"], where + " length");
    if (clip.length < 0) bad(where + " length must not be negative");
  }
  if (cj.contains("events")) {
    if (!cj["events"].is_array()) bad(where + " events must be an array");
    for (const json& ej : cj["events"]) {
      if (!ej.is_object() || !ej.contains("time") || !ej.contains("operation"))
        bad(where + " events must be {\"time\": seconds, \"operation\": name}");
      clip.events.push_back({number(ej["time"], where + " event time"), text(ej["operation"], where + " event operation")});
    }
    // Events at the same time keep the order they were listed in.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const engine::anim::Event& a, const engine::anim::Event& b) { return a.time < b.time; });
  }
  return clip;
}

}  // namespace

// The -1 for an unknown name also means "any state" in Transition::from, so parse checks the
// result before it lets a transition through.
int AnimatorController::findState(const std::string& name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& source) {
  json j;
  try {
    // JSON errors are rethrown through bad because json::exception is not a std::runtime_error,
    // the one type callers are told to expect.
    j = json::parse(source);
  } catch (const json::exception& e) {
    bad(std::string("not valid JSON: ") + e.what());
  }
  if (!j.is_object()) bad("a controller must be a JSON object");
  auto c = std::make_shared<AnimatorController>();
  std::map<engine::anim::Target, int> seen;

  std::map<std::string, int> clipIndex;
  if (j.contains("clips")) {
    if (!j["clips"].is_object()) bad("\"clips\" must be an object of clips by name");
    for (auto& [name, cj] : j["clips"].items()) {
      // The index is taken before the push. The library keeps object keys sorted, so clips are
      // numbered by name and not by their place in the text: "walk" listed before "idle" still
      // gives idle 0 and walk 1.
      clipIndex[name] = static_cast<int>(c->clips.size());
      c->clips.push_back(readClip(*c, seen, name, cj));
    }
  }

  // At least one state is required, which keeps the preset defaultState of 0 a valid index when
  // none is named.
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) bad("\"states\" must be a non-empty array");
  for (const json& sj : j["states"]) {
    if (!sj.is_object() || !sj.contains("name")) bad("every state needs a \"name\"");
    engine::anim::State s;
    s.name = text(sj["name"], "state name");
    // Names must be unique because findState returns the first match, so a second state of that
    // name could not be reached by name.
    if (c->findState(s.name) >= 0) bad("state \"" + s.name + "\" appears twice");
    // A missing or null clip leaves the index at -1, a state without a clip, while a name that is
    // not in clipIndex is an error.
    if (sj.contains("clip") && !sj["clip"].is_null()) {
      std::string clip = text(sj["clip"], "state \"" + s.name + "\" clip");
      auto it = clipIndex.find(clip);
      if (it == clipIndex.end()) bad("state \"" + s.name + "\" plays an unknown clip \"" + clip + "\"");
      s.clip = it->second;
    }
    if (sj.contains("speed")) s.speed = number(sj["speed"], "state \"" + s.name + "\" speed");
    c->states.push_back(std::move(s));
  }

  if (j.contains("defaultState")) {
    std::string d = text(j["defaultState"], "\"defaultState\"");
    c->defaultState = c->findState(d);
    if (c->defaultState < 0) bad("the default state \"" + d + "\" is not a state");
  }

  if (j.contains("transitions")) {
    if (!j["transitions"].is_array()) bad("\"transitions\" must be an array");
    for (std::size_t i = 0; i < j["transitions"].size(); ++i) {
      const json& tj = j["transitions"][i];
      const std::string where = "transition " + std::to_string(i);
      if (!tj.is_object() || !tj.contains("from") || !tj.contains("to")) bad(where + " needs \"from\" and \"to\"");
      engine::anim::Transition t;
      std::string from = text(tj["from"], where + " from");
      std::string to = text(tj["to"], where + " to");
      // The star leaves from at its preset -1, which matches any state.
      if (from != "*") {
        t.from = c->findState(from);
        // Without this check a misspelt name would be stored as -1 and turn into a transition from
        // any state.
        if (t.from < 0) bad(where + " starts from an unknown state \"" + from + "\"");
      }
      t.to = c->findState(to);
      if (t.to < 0) bad(where + " leads to an unknown state \"" + to + "\"");
      if (tj.contains("trigger")) t.trigger = text(tj["trigger"], where + " trigger");
      if (tj.contains("onEnd")) {
        if (!tj["onEnd"].is_boolean()) bad(where + " onEnd must be true or false");
        t.onEnd = tj["onEnd"].get<bool>();
      }
      // An empty trigger string counts as none, so a transition must have some condition to wait
      // for.
      if (t.trigger.empty() && !t.onEnd) bad(where + " needs a trigger or \"onEnd\": true");
      if (!t.trigger.empty()) c->triggerNames.insert(t.trigger);
      c->transitions.push_back(std::move(t));
    }
  }
  // Names used by transitions are already in the set. This list can add names that no transition
  // uses, and repeats are absorbed.
  if (j.contains("triggers")) {
    if (!j["triggers"].is_array()) bad("\"triggers\" must be an array of names");
    for (const json& n : j["triggers"]) c->triggerNames.insert(text(n, "a trigger name"));
  }
  return c;
}

// Failure comes in two forms: null when the file cannot be opened, and an exception from parse
// when its content is wrong.
std::shared_ptr<AnimatorController> AnimatorController::readFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return nullptr;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return parse(buffer.str());
}

}  // namespace renovo
