/*
 * Checks a notification bus that keeps lists of observers by name and, on a post, runs the
 * operation of that name on the observers' game objects. Small test components register operations
 * through reflection and write down what reached them, so a test adds observers, posts, and then
 * compares those records with the captured log. The fixture takes the default center after the
 * class registration and after its world is up, because the center lives on an object in the
 * active scene. Several tests pin the difference between a name with an empty list, which accepts
 * posts silently, and a name without a list, which logs a line.
 */
#include "services/notification_center.hpp"

#include <gtest/gtest.h>

#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "services/classes.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

using studio::Notification;
using studio::NotificationCenter;

// Receives "UseItem" with the notification and "Ping" without one.
struct Listener : Component {
  RENOVO_COMPONENT(Listener)
  std::vector<std::string> got;
  void UseItem(const Notification& n) {
    // The record's data is optional, so "none" means no data was attached, while a number is how
    // many entries came with it.
    std::string data = n.data ? std::to_string(n.data->size()) : "none";
    got.push_back("UseItem from " + (n.sender ? n.sender->name() : std::string("nobody")) + " data " + data);
  }
  void Ping() { got.push_back("Ping"); }
};
// The strings given to op() are the names a post must use, matched exactly, so renaming one here
// silently turns the listener into a bystander. UseItem takes the record and Ping takes nothing,
// which covers both operation signatures.
const ClassInfo& Listener::staticClass() {
  static const ClassInfo& info =
      ClassBuilder<Listener>("Listener").op("UseItem", &Listener::UseItem).op("Ping", &Listener::Ping).build();
  return info;
}

// Has neither operation.
struct Bystander : Component {
  RENOVO_COMPONENT(Bystander)
};
const ClassInfo& Bystander::staticClass() {
  static const ClassInfo& info = ClassBuilder<Bystander>("Bystander").build();
  return info;
}

class NotificationCenterTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    studio::registerStudioServiceClasses();
    center = NotificationCenter::DefaultCenter();
  }
  // Puts each listener on a game object of its own. A post runs the operation on the observer's
  // whole object, so two listeners sharing one would both record it.
  Listener* listener(const std::string& name) { return make(name)->addComponent<Listener>(); }
  NotificationCenter* center = nullptr;
};

TEST_F(NotificationCenterTest, TheDefaultCenterIsOneObjectPerSceneAndANewSceneStartsEmpty) {
  ASSERT_NE(center, nullptr);
  EXPECT_EQ(center->gameObject().name(), "Default Notification Center");
  EXPECT_EQ(NotificationCenter::DefaultCenter(), center);
  // Leaves a list in the first scene's center, so that the missing list in the next scene proves a
  // fresh center and not merely an unused name.
  center->AddObserver(listener("a"), "UseItem");

  world->newEmptyScene("next");
  NotificationCenter* next = NotificationCenter::DefaultCenter();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->gameObject().scene(), world->activeScene());
  EXPECT_FALSE(next->hasList("UseItem"));
}

// One misuse of the center and the exact log line it must give. The name becomes the suffix of the
// generated test name, so it may hold just letters, digits and underscores.
struct BadCall {
  const char* name;
  std::function<void(NotificationCenter&)> call;
  const char* line;
};

class NotificationCenterLogLines : public NotificationCenterTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(NotificationCenterLogLines, EachMistakeIsOneFixedLineAndDeliversNothing) {
  Listener* a = listener("a");
  center->AddObserver(a, "UseItem");
  // Clears the capture after the setup, so the comparison below counts lines from the bad call
  // alone. It expects a vector of exactly one line, so a repeated message fails too.
  Log::clearCapture();
  GetParam().call(*center);
  EXPECT_EQ(Log::captured(), std::vector<std::string>{GetParam().line});
  EXPECT_TRUE(a->got.empty());
  // The rejected AddObserver must not leave a list behind under the missing name.
  EXPECT_FALSE(center->hasList(""));
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, NotificationCenterLogLines,
    ::testing::Values(
        BadCall{"AddObserverWithoutName", [](NotificationCenter& c) { c.AddObserver(&c, ""); },
                "Null name specified for notification in AddObserver."},
        BadCall{"PostWithoutName", [](NotificationCenter& c) { c.PostNotification(&c, ""); },
                "Null name sent to PostNotification."},
        BadCall{"PostRecordWithoutName", [](NotificationCenter& c) { c.PostNotification(Notification(&c, "")); },
                "Null name sent to PostNotification."},
        BadCall{"PostUnregisteredName", [](NotificationCenter& c) { c.PostNotification(&c, "OpenDoor"); },
                "Notify list not found in PostNotification: OpenDoor"},
        BadCall{"NamesAreCaseSensitive", [](NotificationCenter& c) { c.PostNotification(&c, "useitem"); },
                "Notify list not found in PostNotification: useitem"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(NotificationCenterTest, APostReachesEveryObserverInOrderWhateverTheSender) {
  Listener* a = listener("a");
  Listener* b = listener("b");
  Listener* sender = listener("door");
  std::vector<std::string> order;
  center->AddObserver(b, "UseItem", sender);  // the sender named here restricts nothing
  center->AddObserver(a, "UseItem");
  center->AddObserver(b, "UseItem");  // twice: still one entry
  // The order is that of first registration. Adding b again neither doubles the entry nor moves it
  // behind a.
  EXPECT_EQ(center->observersOf("UseItem"), (std::vector<Component*>{b, a}));

  // The poster is itself an observer and still gets its own post. Registering b with the door as
  // sender does not filter this post out, although it comes from a.
  center->PostNotification(a, "UseItem");
  EXPECT_EQ(a->got, std::vector<std::string>{"UseItem from a data none"});
  EXPECT_EQ(b->got, std::vector<std::string>{"UseItem from a data none"});

  center->PostNotification(nullptr, "UseItem", {{"coins", 5}, {"room", std::string("hall")}});
  EXPECT_EQ(a->got.back(), "UseItem from nobody data 2");
  EXPECT_TRUE(Log::captured().empty());
}

// Registers just the first listener. The second hears the post because it sits on the same object,
// and the bystander there has no Ping and is passed over.
TEST_F(NotificationCenterTest, EveryComponentOfTheObserversObjectRunsTheOperationWithOrWithoutTheRecord) {
  GameObject* o = make("drawer");
  auto* first = o->addComponent<Listener>();
  auto* second = o->addComponent<Listener>();
  o->addComponent<Bystander>();
  center->AddObserver(first, "Ping");
  center->PostNotification(nullptr, "Ping");
  EXPECT_EQ(first->got, std::vector<std::string>{"Ping"});
  EXPECT_EQ(second->got, std::vector<std::string>{"Ping"});
}

TEST_F(NotificationCenterTest, AnObserverWithoutTheOperationIsSkippedQuietly) {
  auto* quiet = make("wall")->addComponent<Bystander>();
  Listener* a = listener("a");
  // The bystander is registered ahead of the listener, so a walk that stopped at a missing
  // operation would leave the listener with nothing.
  center->AddObserver(quiet, "UseItem");
  center->AddObserver(a, "UseItem");
  center->PostNotification(nullptr, "UseItem");
  EXPECT_EQ(a->got.size(), 1u);
  EXPECT_TRUE(Log::captured().empty());
}

TEST_F(NotificationCenterTest, DestroyedObserversArePurgedByTheNextPostWhichLeavesAnEmptyList) {
  Listener* a = listener("a");
  Listener* b = listener("b");
  center->AddObserver(a, "UseItem");
  center->AddObserver(b, "UseItem");
  destroy(&a->gameObject());
  center->PostNotification(nullptr, "UseItem");
  EXPECT_EQ(b->got.size(), 1u);
  EXPECT_EQ(center->observersOf("UseItem"), std::vector<Component*>{b});

  // Destroys the component and leaves its object alive, whereas the first half destroyed a whole
  // object. Both ways must count as a gone observer.
  destroy(b);
  Log::clearCapture();
  center->PostNotification(nullptr, "UseItem");
  // The first post purges the last entry and the second meets a list that is already empty.
  // Neither may log "Notify list not found", because the name is still known.
  center->PostNotification(nullptr, "UseItem");
  EXPECT_TRUE(center->hasList("UseItem")) << "a purge keeps the name";
  EXPECT_TRUE(center->observersOf("UseItem").empty());
  // The streamed front() is evaluated when the check fails, which means the capture is then not
  // empty.
  EXPECT_TRUE(Log::captured().empty()) << Log::captured().front();
}

TEST_F(NotificationCenterTest, RemovingTheLastObserverDropsTheName) {
  Listener* a = listener("a");
  Listener* b = listener("b");
  center->AddObserver(a, "UseItem");
  center->AddObserver(b, "UseItem");
  center->RemoveObserver(a, "UseItem");
  // Removing an observer that is no longer listed changes nothing, and b still keeps the list
  // alive.
  center->RemoveObserver(a, "UseItem");
  center->RemoveObserver(a, "Nobody");  // no list: nothing, and no line
  EXPECT_TRUE(Log::captured().empty());
  center->PostNotification(nullptr, "UseItem");
  EXPECT_TRUE(a->got.empty());
  EXPECT_EQ(b->got.size(), 1u);

  // Unlike a purge, an explicit removal that empties the list also drops the name, so the next
  // post reports it as not found.
  center->RemoveObserver(b, "UseItem");
  EXPECT_FALSE(center->hasList("UseItem"));
  center->PostNotification(nullptr, "UseItem");
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"Notify list not found in PostNotification: UseItem"});
}

// An observer that reacts by registering another one, and one that destroys the center.
struct Recruiter : Component {
  RENOVO_COMPONENT(Recruiter)
  Ref<Component> recruit;
  bool destroyCenter = false;
  int runs = 0;
  void UseItem() {
    ++runs;
    // Runs on every post while recruit is set. The second post adds the same component again,
    // which the one-entry rule turns into a no-op.
    if (recruit) NotificationCenter::DefaultCenter()->AddObserver(recruit.get(), "UseItem");
    if (destroyCenter) destroy(&NotificationCenter::DefaultCenter()->gameObject());
  }
};
const ClassInfo& Recruiter::staticClass() {
  static const ClassInfo& info = ClassBuilder<Recruiter>("Recruiter").op("UseItem", &Recruiter::UseItem).build();
  return info;
}

// The first post has just the recruiter in its list, so the late listener records 0. The second
// reaches both, giving 1. In the third the recruiter runs first and destroys the center, yet the
// late listener still gets its turn, giving 2. The center pointer must not be used after that, so
// the last checks read the components alone.
TEST_F(NotificationCenterTest, ObserversThatChangeTheBusDuringAPostDoNotBreakIt) {
  auto* recruiter = make("r")->addComponent<Recruiter>();
  Listener* late = listener("late");
  recruiter->recruit = late;
  center->AddObserver(recruiter, "UseItem");
  center->PostNotification(nullptr, "UseItem");
  EXPECT_TRUE(late->got.empty()) << "one registered during a post waits for the next";
  center->PostNotification(nullptr, "UseItem");
  EXPECT_EQ(late->got.size(), 1u);

  recruiter->recruit = nullptr;
  recruiter->destroyCenter = true;
  center->PostNotification(nullptr, "UseItem");
  EXPECT_EQ(recruiter->runs, 3);
  EXPECT_EQ(late->got.size(), 2u) << "the walk finishes even when the center goes";
}

}  // namespace
}  // namespace renovo::test
