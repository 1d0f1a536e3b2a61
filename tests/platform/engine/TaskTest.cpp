// Tasks: waits in game and real time, cancellation, nesting, errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Task.h"

using namespace engine;

namespace {

// Each test starts and ends with a fresh runtime, so tasks and behaviours that one test leaves
// behind cannot run on into the next.
struct TaskTest : ::testing::Test {
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }
  Runtime& rt() { return Runtime::Get(); }
};

struct Host : Behaviour {};

// The wait comes in as a plain function pointer, so the same loop can run on Seconds or
// RealSeconds. The loop has no exit: a task made from it ends by being stopped or with its owner
// or runtime, and steps must stay valid until then.
Task CountSteps(WaitAwaiter (*wait)(double), double seconds, int* steps) {
  for (;;) {
    co_await wait(seconds);
    ++*steps;
  }
}

}  // namespace

TEST_F(TaskTest, WaitsResumeByTheirClockAtMostOncePerFrame) {
  struct Case {
    const char* what;
    WaitAwaiter (*wait)(double);
    double timeScale;
    std::vector<double> frames;
    int expectedSteps;
  };
  // At half speed each 1.0 s frame adds 0.5 s of game time, so the 1 s wait ends on frames 2 and
  // 4. With frames 2.5, 0.1 and 0.4 the first wait ends at 2.5 and the next is due at 3.5, but the
  // clock only gets to 3.0, so the count stays 1. Thirty additions of 1/30 need not sum to exactly
  // 1.0 in floating point, yet the wait must end on the last of them.
  const Case cases[] = {
      {"game time stands still at scale 0", &Seconds, 0.0, {0.5, 0.5, 0.5, 0.5}, 0},
      {"real time runs at scale 0", &RealSeconds, 0.0, {0.5, 0.5, 0.5, 0.5}, 2},
      {"game time at half speed", &Seconds, 0.5, {1.0, 1.0, 1.0, 1.0}, 2},
      {"a 2.5 s step resumes a 1 s wait once", &Seconds, 1.0, {2.5}, 1},
      {"the next wait counts from the resume", &Seconds, 1.0, {2.5, 0.1, 0.4}, 1},
      {"thirty frames of 1/30 s make one second", &Seconds, 1.0, std::vector<double>(30, 1.0 / 30),
       1},
  };
  for (const Case& c : cases) {
    // The endless task of the case before still holds a pointer to that round's steps, so it has
    // to be gone before any frame runs.
    Runtime::Reset();
    int steps = 0;
    rt().Create<Host>()->StartTask("wait", CountSteps(c.wait, 1.0, &steps));
    rt().clock().SetTimeScale(c.timeScale);
    for (double dt : c.frames) rt().Step(dt);
    EXPECT_EQ(steps, c.expectedSteps) << c.what;
  }
}

TEST_F(TaskTest, StoppingANamedTaskCancelsItsPendingStep) {
  auto* host = rt().Create<Host>();
  int countdown = 0;
  int other = 0;
  host->StartTask("UpdateTimer", CountSteps(&Seconds, 1.0, &countdown));
  host->StartTask("Other", CountSteps(&Seconds, 1.0, &other));
  rt().Step(1.0);
  ASSERT_EQ(countdown, 1);
  // The stop arrives while the task is suspended in its second wait. Its count stays at 1 while
  // the other task goes on to 3, so a stop by name leaves its siblings alone.
  host->StopTask("UpdateTimer");
  EXPECT_FALSE(host->IsTaskRunning("UpdateTimer"));
  EXPECT_TRUE(host->IsTaskRunning("Other"));
  rt().Step(1.0);
  rt().Step(1.0);
  EXPECT_EQ(countdown, 1);
  EXPECT_EQ(other, 3);
}

TEST_F(TaskTest, TaskEndsWithItsBehaviourAndFreesItsLocals) {
  // Lives inside the coroutine body, so its destructor reports the moment the suspended
  // coroutine's locals are destroyed.
  struct Probe {
    bool* gone;
    ~Probe() { *gone = true; }
  };
  auto body = [](bool* gone, int* steps) -> Task {
    Probe probe{gone};
    for (;;) {
      co_await NextFrame();
      ++*steps;
    }
  };
  for (bool deleteDirectly : {false, true}) {
    Runtime::Reset();
    bool gone = false;
    int steps = 0;
    auto direct = std::make_unique<Host>();
    Host* host = deleteDirectly ? direct.get() : rt().Create<Host>();
    host->StartTask("loop", body(&gone, &steps));
    rt().Step(0.1);
    if (deleteDirectly)
      direct.reset();
    else
      host->Destroy();
    // Checked before the next Step: the locals must be freed by the deletion or the Destroy call
    // itself, not by a later frame.
    EXPECT_TRUE(gone);
    rt().Step(0.1);
    rt().Step(0.1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(rt().RunningTaskCount(), 0u);
  }
}

TEST_F(TaskTest, ATaskMayStopItselfOrDestroyItsOwner) {
  auto* host = rt().Create<Host>();
  std::vector<std::string> log;
  // The lambda is a temporary that dies with this statement, so it captures nothing. Its pointers
  // are parameters, which the coroutine keeps for as long as it is suspended.
  host->StartTask("self", [](Host* h, std::vector<std::string>* log) -> Task {
    log->push_back("start");
    co_await NextFrame();
    h->StopTask("self");
    log->push_back("after stop");  // the current step still finishes
    co_await NextFrame();
    log->push_back("never");
  }(host, &log));
  auto* doomed = rt().Create<Host>();
  doomed->StartTask("end", [](Host* h) -> Task {
    co_await NextFrame();
    h->Destroy();
    co_await NextFrame();
    ADD_FAILURE() << "resumed after its owner was destroyed";
  }(doomed));
  // The first frame resumes both tasks once; the other three would expose a wrong second resume.
  for (int i = 0; i < 4; ++i) rt().Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "after stop"}));
  EXPECT_EQ(rt().BehaviourCount(), 1u);
}

TEST_F(TaskTest, NestedTasksRunInlineAndPassErrorsUp) {
  Log::StartCapture();
  std::vector<std::string> log;
  auto child = [](std::vector<std::string>* log, bool fail) -> Task {
    log->push_back("child start");
    co_await Seconds(1);
    if (fail) throw std::runtime_error("child failed");
    log->push_back("child end");
  };
  auto parent = [](decltype(child) child, std::vector<std::string>* log) -> Task {
    co_await child(log, false);
    log->push_back("parent after ok child");
    try {
      co_await child(log, true);
    } catch (const std::exception& e) {
      log->push_back(std::string("caught ") + e.what());
    }
    co_await child(log, true);  // uncaught: ends the task with an error line
    log->push_back("never");
  };
  TaskId id = rt().StartTask("parent", parent(child, &log));
  EXPECT_EQ(log, (std::vector<std::string>{"child start"}));  // the body runs at once
  // Frame 1 ends the first child and, in the same frame, starts the second. Frame 2 throws into
  // the catch and starts the third. Frame 3 throws with no handler and ends the parent, so the
  // last two frames must add nothing.
  for (int i = 0; i < 5; ++i) rt().Step(1.0);
  std::vector<std::string> want{"child start", "child end",           "parent after ok child",
                                "child start", "caught child failed", "child start"};
  EXPECT_EQ(log, want);
  EXPECT_FALSE(rt().IsTaskRunning(id));
  EXPECT_TRUE(Log::Contains("child failed"));
  Log::StopCapture();
}

TEST_F(TaskTest, UntilChecksThePredicateOnLaterFramesOnly) {
  bool flag = true;
  int resumed = 0;
  rt().StartTask([](bool* flag, int* resumed) -> Task {
    co_await Until([flag] { return *flag; });
    ++*resumed;
  }(&flag, &resumed));
  EXPECT_EQ(resumed, 0);
  // The flag was true at the start, yet the task still waited. Clearing it now proves that the
  // first frame reads the current value and not one remembered from the co_await.
  flag = false;
  rt().Step(0.1);
  EXPECT_EQ(resumed, 0);
  flag = true;
  rt().Step(0.1);
  EXPECT_EQ(resumed, 1);
}

TEST_F(TaskTest, StartTaskOnADestroyedBehaviourDoesNotRunTheBody) {
  auto* host = rt().Create<Host>();
  host->Destroy();
  bool ran = false;
  EXPECT_EQ(host->StartTask("late",
                            [](bool* ran) -> Task {
                              *ran = true;
                              // Makes the lambda a coroutine, so calling it builds a Task without
                              // running the body; ran could become true only if StartTask started
                              // it.
                              co_return;
                            }(&ran)),
            0u);
  EXPECT_FALSE(ran);
  rt().Step(0.1);
}
