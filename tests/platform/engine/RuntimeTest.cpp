// The frame loop: order of a frame, behaviours' owned delays, deferred destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

// The runtime is one global object, so it is reset around each test to keep hooks, delays and
// clock time from leaking into the next. rt() asks for it on every call instead of holding a
// reference, which stays right when a test resets the runtime midway.
struct RuntimeTest : ::testing::Test {
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
  Runtime& rt() { return Runtime::Get(); }
};

// Appends "name.callback" to a list owned by the test; hooks and delays write to the same list, so
// the order across all of them can be compared as one sequence.
struct Recorder : Behaviour {
  std::vector<std::string>* log;
  std::string name;
  Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void Update() override { log->push_back(name + ".Update"); }
  void LateUpdate() override { log->push_back(name + ".LateUpdate"); }
  void OnDestroy() override { log->push_back(name + ".OnDestroy"); }
};

struct Counter : Behaviour {
  int updates = 0;
  int lateUpdates = 0;
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
};

}  // namespace

// A zero delay made before the step fires within that step, between Update and LateUpdate. Destroy
// called in the render hook only marks the behaviour: OnDestroy still comes last, after the phase
// has finished.
TEST_F(RuntimeTest, OneFrameRunsItsPhasesInOrder) {
  std::vector<std::string> log;
  auto* b = rt().Create<Recorder>(&log, "b");
  b->Invoke(0, [&] { log.push_back("invoke"); });
  rt().AddHook(Phase::Input, [&](const FrameInfo&) { log.push_back("input"); });
  rt().AddHook(Phase::Tweens, [&](const FrameInfo&) { log.push_back("tweens"); });
  rt().AddHook(Phase::Render, [&](const FrameInfo&) {
    log.push_back("render");
    b->Destroy();
  });
  rt().Step(0.1);
  std::vector<std::string> want{"input",  "b.Update", "invoke",     "b.LateUpdate",
                                "tweens", "render",   "b.OnDestroy"};
  EXPECT_EQ(log, want);
  EXPECT_EQ(rt().BehaviourCount(), 0u);
}

// The child, the zero delay and the hook are all added from inside Update, and none of them may
// run in that frame, even though the later phases are still to come. The second step then runs
// them in normal phase order.
TEST_F(RuntimeTest, WorkAddedDuringAFrameStartsInTheNextFrame) {
  std::vector<std::string> log;
  struct Spawner : Behaviour {
    std::vector<std::string>* log;
    bool spawned = false;
    explicit Spawner(std::vector<std::string>* l) : log(l) {}
    void Update() override {
      // Without this guard the second frame would add another child, delay and hook.
      if (spawned) return;
      spawned = true;
      Runtime::Get().Create<Recorder>(log, "child");
      Invoke(0, [this] { log->push_back("delay"); });
      Runtime::Get().AddHook(Phase::Render, [this](const FrameInfo&) { log->push_back("hook"); });
    }
  };
  rt().Create<Spawner>(&log);
  rt().Step(0.1);
  // front() is evaluated only when the check fails, that is when the list has an entry, so it is
  // never called on an empty one.
  EXPECT_TRUE(log.empty()) << log.front();
  rt().Step(0.1);
  std::vector<std::string> want{"child.Update", "delay", "child.LateUpdate", "hook"};
  EXPECT_EQ(log, want);
}

TEST_F(RuntimeTest, DelayedCallNeverRunsAfterItsBehaviourEnds) {
  // Each way a behaviour can end before its 1 s delay comes due.
  enum class End { Destroy, DestroyFromOwnCallback, DeleteDirectly, CancelInvoke };
  for (End end :
       {End::Destroy, End::DestroyFromOwnCallback, End::DeleteDirectly, End::CancelInvoke}) {
    Runtime::Reset();
    int fired = 0;
    auto* owned = rt().Create<Counter>();
    // This one is made without Create and owned by the test, so it can be deleted outright; its
    // destructor then has to drop the delays still waiting in the runtime.
    auto direct = std::make_unique<Counter>();
    Counter* b = end == End::DeleteDirectly ? direct.get() : owned;
    b->Invoke(1.0, [&] { ++fired; });
    // In the own-callback case this ends the behaviour at 0.5 s, from inside one of its delays and
    // before the 1 s delay is due. In the other cases it is a second pending delay that must
    // vanish too.
    b->Invoke(0.5, [&, b] {
      if (end == End::DestroyFromOwnCallback) b->Destroy();
    });
    rt().Step(0.25);
    switch (end) {
      case End::Destroy:
        b->Destroy();
        break;
      case End::DeleteDirectly:
        direct.reset();
        break;
      case End::CancelInvoke:
        b->CancelInvoke();
        break;
      case End::DestroyFromOwnCallback:
        break;
    }
    // Ten more steps bring the time to 2.75 s, well past both delays, so a delay that survived
    // would have fired by now.
    for (int i = 0; i < 10; ++i) rt().Step(0.25);
    EXPECT_EQ(fired, 0) << "case " << static_cast<int>(end);
    EXPECT_EQ(rt().PendingInvokeCount(), 0u) << "case " << static_cast<int>(end);
  }
}

TEST_F(RuntimeTest, DisabledBehaviourGetsNoUpdatesButItsWorkGoesOn) {
  auto* b = rt().Create<Counter>();
  int delays = 0;
  int taskSteps = 0;
  b->Invoke(0.5, [&] { ++delays; });
  // The counter is passed as a parameter, not captured: the lambda object is a temporary that dies
  // at the end of this statement, while parameters are copied into the coroutine's own frame and
  // live as long as it does.
  b->StartTask("tick", [](int* steps) -> Task {
    for (;;) {
      co_await Seconds(0.25);
      ++*steps;
    }
  }(&taskSteps));
  b->enabled = false;
  // One second in quarter steps: the 0.5 s delay fires once and the task wakes four times, while
  // both update counters stay at zero.
  for (int i = 0; i < 4; ++i) rt().Step(0.25);
  EXPECT_EQ(b->updates, 0);
  EXPECT_EQ(b->lateUpdates, 0);
  EXPECT_EQ(delays, 1);
  EXPECT_EQ(taskSteps, 4);
  b->enabled = true;
  rt().Step(0.25);
  EXPECT_EQ(b->updates, 1);
  EXPECT_EQ(b->lateUpdates, 1);
}

TEST_F(RuntimeTest, DelaysFollowGameTimeAndRepeatAtMostOncePerFrame) {
  auto* b = rt().Create<Counter>();
  int once = 0;
  int repeats = 0;
  b->Invoke(1.0, [&] { ++once; });
  b->InvokeRepeating(0.5, 0.5, [&] { ++repeats; });
  rt().clock().SetTimeScale(0);
  rt().Run(3.0);
  EXPECT_EQ(once, 0);
  EXPECT_EQ(repeats, 0);
  rt().clock().SetTimeScale(1);
  rt().Step(2.0);  // four intervals in one frame: one call, the others follow frame by frame
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeats, 1);
  // These frames are far shorter than the 0.5 s interval, so the two calls they bring are overdue
  // ones from the long frame, one per frame. CancelInvoke then stops the repeating for good.
  rt().Step(0.01);
  rt().Step(0.01);
  EXPECT_EQ(repeats, 3);
  b->CancelInvoke();
  rt().Step(1.0);
  EXPECT_EQ(repeats, 3);
}

TEST_F(RuntimeTest, DestroyingFromACallbackFreesAtTheEndOfTheFrame) {
  // A click handler closing its own panel: the object must stay usable until the frame ends.
  struct Panel : Behaviour {
    bool* freed;
    explicit Panel(bool* f) : freed(f) {}
    ~Panel() override { *freed = true; }
  };
  bool freed = false;
  bool seenAlive = false;
  auto* panel = rt().Create<Panel>(&freed);
  // The weak handle tells whether the behaviour is gone without touching the pointer, which
  // dangles after the step.
  std::weak_ptr<const void> life = panel->Lifetime();
  panel->Invoke(0, [&, panel] {
    panel->Destroy();
    // Right after Destroy the object already reports itself destroyed, yet its destructor has not
    // run, so the rest of the callback may still use its members.
    seenAlive = !freed && panel->isDestroyed();
  });
  rt().Step(0.1);
  EXPECT_TRUE(seenAlive);
  EXPECT_TRUE(freed);
  EXPECT_TRUE(life.expired());
}

TEST_F(RuntimeTest, OnDestroyMayEndAnotherBehaviourWaitingToBeDestroyed) {
  struct Owner : Behaviour {
    std::unique_ptr<Counter> child = std::make_unique<Counter>();
    void OnDestroy() override { child.reset(); }
  };
  auto* owner = rt().Create<Owner>();
  Counter* child = owner->child.get();
  // The owner is queued before its child, so its OnDestroy frees the child while the child's own
  // entry is still waiting. The runtime must notice that and skip the entry instead of using the
  // freed object.
  owner->Destroy();
  child->Destroy();  // now dangling in the destruction list once the owner frees it
  rt().Step(0.1);
  EXPECT_EQ(rt().BehaviourCount(), 0u);
}

TEST_F(RuntimeTest, RemovedHookStopsAndAThrowingCallbackIsLoggedNotFatal) {
  Log::StartCapture();
  int calls = 0;
  HookId id = rt().AddHook(Phase::Render, [&](const FrameInfo&) { ++calls; });
  // Tweens run before Render in a frame, so the render hook being called in the first step shows
  // that the exception did not cut the frame short.
  rt().AddHook(Phase::Tweens, [](const FrameInfo&) { throw std::runtime_error("tween broke"); });
  rt().Step(0.1);
  rt().RemoveHook(id);
  rt().Step(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Log::Contains("tween broke"));
  Log::StopCapture();
}

// The test owns the survivor, so Reset cannot delete it and must cut its ties instead: neither its
// 0.1 s delay nor its Update may reach the new runtime, even after a full second.
TEST_F(RuntimeTest, ResetDetachesBehavioursThatOutliveIt) {
  auto survivor = std::make_unique<Counter>();
  int fired = 0;
  survivor->Invoke(0.1, [&] { ++fired; });
  Runtime::Reset();
  rt().Step(1.0);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(survivor->updates, 0);
  survivor.reset();  // must not touch the new runtime
  EXPECT_EQ(rt().BehaviourCount(), 0u);
}
