/*
 * Writes a component's lifecycle steps and op calls as "label.step" lines into one trail shared by
 * the whole process, so a test can compare the order of events across objects. The trail outlives
 * a world, so a test that compares all of it has to clear it first.
 */
#pragma once
// Small components for engine tests: they write what happens to them into a shared trail.
#include <string>
#include <vector>

#include "platform/reflection.hpp"

namespace renovo::test {

inline std::vector<std::string>& trail() {
  static std::vector<std::string> t;
  return t;
}

class Recorder : public Component {
  RENOVO_COMPONENT(Recorder)
  // The label the next Recorder is made with, so its first steps already carry it.
  static std::string& nextLabel() {
    // Static, so a changed label stays in force for later Recorders until it is put back to "r".
    static std::string l = "r";
    return l;
  }
  // Read during construction; setting nextLabel() after the component exists doesn't rename it.
  std::string label = nextLabel();
  int updates = 0;
  int calls = 0;
  Ref<GameObject> target;
  Ref<Recorder> peer;
  std::vector<Ref<GameObject>> list;

  void Ping() {
    ++calls;
    trail().push_back(label + ".Ping");
  }
  void Take(int v) { trail().push_back(label + ".Take " + std::to_string(v)); }

 protected:
  void awake() override { trail().push_back(label + ".awake"); }
  void onEnable() override { trail().push_back(label + ".enable"); }
  void start() override { trail().push_back(label + ".start"); }
  void update() override {
    ++updates;
    trail().push_back(label + ".update");
  }
  void onDisable() override { trail().push_back(label + ".disable"); }
  void onDestroy() override { trail().push_back(label + ".destroy"); }
};

inline const ClassInfo& Recorder::staticClass() {
  // The static reference makes the builder run once, on the first call; later calls return the
  // same info.
  static const ClassInfo& info = ClassBuilder<Recorder>("Recorder")
                                     .field("label", &Recorder::label)
                                     .field("target", &Recorder::target)
                                     .field("peer", &Recorder::peer)
                                     .field("list", &Recorder::list)
                                     .field("updates", &Recorder::updates)
                                     .op("Ping", &Recorder::Ping)
                                     .op("Take", &Recorder::Take)
                                     .build();
  return info;
}

}  // namespace renovo::test
