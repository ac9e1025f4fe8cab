/*
 * Checks the step functions that run entity actions one call at a time. Each step takes an entity,
 * an ApplyParams block whose numbered words carry the action's settings, the kernel and the
 * current time. It returns 0 while it has more to do and 1 once it is finished. Each test copies a
 * base block from the fixture, sets only the words its step reads, and calls the step again and
 * again, checking the entity or the fakes between calls. The later tests drive the frame-animation
 * and particle steps through fake kinds, check the step-due timer, and check the burst-particle
 * and strip-track helpers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/apply_steps.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/recording_object.h"

namespace {

using namespace engine;

class StepTest : public ::testing::Test, public engine_test::KernelFixture {
 protected:
  // Base block for every test; each case works on a copy, so a step writing back into its words
  // (such as a changed speed) cannot leak into the next case.
  ApplyParams params = InitApplyParams(clock, 10, 0, nullptr, 0);
};

// One MoveStep scenario: start (x, y), target (tx, ty) in words 4 and 5, and speed, maxSpeed,
// accel and growth in words 7 to 10; the speeds list may be shorter than positions.
struct MoveCase {
  const char* name;
  int x, y, tx, ty, speed, maxSpeed, accel, growth;
  std::vector<std::pair<int, int>> positions;  // after each step until done
  std::vector<int> speeds;                     // speed after each step (prefix)
};

TEST_F(StepTest, MoveStepSequences) {
  // Speed is in hundredths of a pixel per call: 5000 moves 50 px along the line, which for a 300 ×
  // 400 offset is (30, 40). A speed of 2000 moves 20 px, and the last call stops at 95 on the
  // target. A speed of 99 truncates to 0 px, so that entity never moves.
  const MoveCase cases[] = {
      {"diagonal at 50 px",
       0,
       0,
       300,
       400,
       5000,
       0,
       0,
       0,
       {{30, 40},
        {60, 80},
        {90, 120},
        {120, 160},
        {150, 200},
        {180, 240},
        {210, 280},
        {240, 320},
        {270, 360},
        {300, 400}},
       {}},
      {"horizontal then a jump", 0, 0, 95, 0, 2000, 0, 0, 0, {{20, 0}, {40, 0}, {60, 0}, {80, 0}, {95, 0}}, {}},
      {"vertical upward", 5, 50, 5, 0, 2000, 0, 0, 0, {{5, 30}, {5, 10}, {5, 0}}, {}},
      {"acceleration capped",
       0,
       0,
       100000,
       0,
       100,
       300,
       50,
       0,
       {{1, 0}, {2, 0}, {4, 0}, {6, 0}, {9, 0}},
       {150, 200, 250, 300, 300}},
      {"growth 10 %", 0, 0, 100000, 0, 1000, 0, 0, 100, {{10, 0}, {21, 0}, {33, 0}}, {1100, 1210, 1331}},
      {"too slow to move", 0, 0, 10, 0, 99, 0, 0, 0, {{0, 0}, {0, 0}}, {}},
  };
  // Pixels moved per call follow the speed before it changes. In the capped case 100, 150, 200,
  // 250 and 300 give 1, 1, 2, 2 and 3 px, while accel 50 raises the speed up to maxSpeed 300.
  // Growth 100 multiplies the speed by 1.1: 1000, 1100 and 1210 give 10, 11 and 12 px.
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Entity* e = Placed(c.x, c.y);
    ApplyParams p = params;
    p.Word(4) = c.tx;
    p.Word(5) = c.ty;
    p.Word(7) = c.speed;
    p.Word(8) = c.maxSpeed;
    p.Word(9) = c.accel;
    p.Word(10) = c.growth;
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
      // Every moving call returns 0, including the one that lands on the target.
      ASSERT_EQ(MoveStep(e, &p, &kernel, 0), 0) << i;
      EXPECT_EQ(std::make_pair(e->GetX(), e->GetY()), c.positions[i]) << i;
      if (i < c.speeds.size()) {
        // MoveStep writes the new speed back into word 7 of the same block, so the next call
        // starts from it.
        EXPECT_EQ(p.Word(7), c.speeds[i]) << i;
      }
    }
    // Only the call after arrival returns 1; an entity that cannot reach its target keeps getting
    // 0.
    bool reached = e->GetX() == c.tx && e->GetY() == c.ty;
    EXPECT_EQ(MoveStep(e, &p, &kernel, 0), reached ? 1 : 0);
    // Moves are committed.
    EXPECT_EQ(canvas->entries.at(e->GetNode()).geometry.x, e->GetX());
  }
}

TEST_F(StepTest, FadeStepSequences) {
  // Step and target are in hundredths of alpha: -20 from 1.0 gives 0.8, 0.6 and 0.4, then 0.3
  // where a full step would pass the target of 30.
  struct Case {
    const char* name;
    double alpha;
    int step, target;
    std::vector<double> alphas;
  } cases[] = {
      {"fade out to 30", 1.0, -20, 30, {0.8, 0.6, 0.4, 0.3}},
      {"fade in to full", 0.0, 50, 100, {0.5, 1.0}},
      {"already past the target", 0.2, -10, 50, {}},
      {"zero step", 0.5, 0, 100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Entity* e = Placed();
    e->SetAlpha(c.alpha);
    ApplyParams p = params;
    p.Word(7) = c.step;
    p.Word(8) = c.target;
    for (double a : c.alphas) {
      // Each call that still changes alpha returns 0.
      ASSERT_EQ(FadeStep(e, &p, &kernel, 0), 0);
      EXPECT_NEAR(e->GetAlpha(), a, 1e-9);
    }
    EXPECT_EQ(FadeStep(e, &p, &kernel, 0), 1);
    // Finishing with a nonzero step leaves alpha at target / 100, even when it began past it (0.2
    // ends at 0.5). A zero step finishes on its first call and is not checked.
    if (c.step != 0) {
      EXPECT_NEAR(e->GetAlpha(), c.target / 100.0, 1e-9);
    }
  }
}

TEST_F(StepTest, ResizeStepClampsAtTheTargets) {
  Entity* e = Placed(0, 0, 10, 50);
  ApplyParams p = params;
  // Words 7 and 8 are the target width and height, and words 9 and 10 the change per call. Width
  // goes 10, 20, then is held at 25; height goes 50, 30, then is held at 20. The call after both
  // are reached ends the loop.
  p.Word(7) = 25;
  p.Word(8) = 20;
  p.Word(9) = 10;
  p.Word(10) = -20;
  std::vector<std::pair<int, int>> sizes;
  while (ResizeStep(e, &p, &kernel, 0) == 0) sizes.push_back({e->GetWidth(), e->GetHeight()});
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{20, 30}, {25, 20}}));
}

TEST_F(StepTest, WaitStepCountsFromItsFirstStepAcrossTheWrap) {
  ApplyParams p = params;
  p.value = 100;
  // The first call records 0xFFFFFFD0 as its start. Elapsed time is unsigned 32-bit, so at 0x20 it
  // is 0x50 and at 0x34 it is 0x64, which reaches value 100.
  EXPECT_EQ(WaitStep(nullptr, &p, &kernel, 0xFFFFFFD0u), 0);
  EXPECT_EQ(WaitStep(nullptr, &p, &kernel, 0x20u), 0);  // 80 ms
  EXPECT_EQ(WaitStep(nullptr, &p, &kernel, 0x34u), 1);  // 100 ms
  // StepDoneAtOnce finishes on its first call.
  EXPECT_EQ(StepDoneAtOnce(nullptr, &p, &kernel, 0), 1);
}

TEST_F(StepTest, RepeatMessageStepPostsNTimesThenFinishes) {
  ApplyParams p = InitApplyParams(clock, 10, 900, nullptr, 0);
  // value is the message count: the first three calls each post one and return 0, and the fourth
  // returns 1.
  p.value = 3;
  std::vector<int> results;
  for (int i = 0; i < 4; ++i) results.push_back(RepeatMessageStep(nullptr, &p, &kernel, 0));
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(kernel.GetMessageCount(), 3u);
  EXPECT_EQ(p.completion.code, 0u);  // finishing posts nothing more
}

TEST_F(StepTest, RepeatedMessageDataSurvivesConsumingDeliveries) {
  // The turn clock's step list: the scene's, released by the scene after the last step.
  struct Holder {
    engine_test::ObjectLog objects;
  } holder;
  // The control's logic is a recording object, so messages aimed at its controlId are logged as
  // "c:901" instead of entering the queue.
  ControlRecord* c = kernel.CreateControl(Placed()->GetId(), 0);
  c->logic = kernel.RegisterObject(new engine_test::RecordingObject(holder.objects, "c", 1));
  void* list = NewMessageData(40);
  // Both blocks share one data buffer. The targeted block names the control; the queued block has
  // controlId 0, so its messages land in the kernel's queue.
  ApplyParams targeted = InitApplyParams(clock, 10, 901, list, c->controlId);
  targeted.value = 2;
  ApplyParams queued = InitApplyParams(clock, 10, 902, list, 0);
  queued.value = 2;
  for (int i = 0; i < 2; ++i) {
    RepeatMessageStep(nullptr, &targeted, &kernel, 0);
    RepeatMessageStep(nullptr, &queued, &kernel, 0);
  }
  EXPECT_EQ(holder.objects.events, (std::vector<std::string>{"c:901", "c:901"}));
  EngineMessage m;
  bool borrowed = false;
  int popped = 0;
  // Each queued message carries the shared buffer marked as borrowed, so consuming it leaves the
  // buffer for its owner to free.
  while (kernel.PopMessage(m, borrowed)) {
    EXPECT_EQ(m.data, list);
    EXPECT_TRUE(borrowed);
    ++popped;
  }
  EXPECT_EQ(popped, 2);
  std::memset(list, 0, 40);  // still alive
  FreeMessageData(list);
  kernel.Clear();
}

// A frame strip: frames of 50 ms each.
class FakeAnimation : public FrameAnimationKind {
 public:
  // Tests set frames, current and image directly; shown logs every frame displayed, in order.
  int frames = 4, current = 0;
  bool image = true;
  std::vector<int> shown;
  bool HasImage() const override { return image; }
  int GetFrameCount() const override { return frames; }
  int GetCurrentFrame() const override { return current; }
  // Advances with wrap-around (3 goes to 0 with four frames) and asks for 50 ms before the next
  // frame.
  std::uint32_t NextFrame() override {
    current = (current + 1) % frames;
    shown.push_back(current);
    return 50;
  }
  void SetFrame(int f) override {
    current = f;
    shown.push_back(f);
  }
  // Picks the frame from the elapsed time, 50 ms per frame, wrapping over frames: 120 ms gives
  // frame 2. Returns 0 when that frame is already showing.
  std::uint32_t SetFrameByTime(std::uint32_t elapsed) override {
    int f = static_cast<int>(elapsed / 50 % frames);
    if (f == current) return 0;
    current = f;
    shown.push_back(f);
    return 50;
  }
};

class FrameStepTest : public StepTest {
 protected:
  FakeAnimation anim;
  Entity* e = nullptr;
  // The entity's kind data points at the fixture's anim, which lives as long as the test.
  void SetUp() override {
    e = kernel.CreateEntity(BIT_SINGLE, 0, 0, 10, 10, 0, 1, 1, 1.0);
    e->SetKindData(static_cast<FrameAnimationKind*>(&anim), 0);
  }
  // Word 7 selects the mode, word 8 holds the mode's parameter, and value holds a time limit.
  ApplyParams Mode(int mode, int parameter, int limit = 0) {
    ApplyParams p = params;
    p.Word(7) = mode;
    p.Word(8) = parameter;
    p.value = limit;
    return p;
  }
};

TEST_F(FrameStepTest, CountDownShowsThatManyFrames) {
  // Mode 1 shows the next frame on each call and finishes on the call that shows the third;
  // interval takes the 50 ms that NextFrame returned.
  ApplyParams p = Mode(1, 3);
  EXPECT_EQ(FrameAnimationStep(e, &p, &kernel, 100), 0);
  EXPECT_EQ(FrameAnimationStep(e, &p, &kernel, 150), 0);
  EXPECT_EQ(FrameAnimationStep(e, &p, &kernel, 200), 1);
  EXPECT_EQ(anim.shown, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.interval, 50u);
}

TEST_F(FrameStepTest, ShowAFrameAndRunForATime) {
  // Mode 3 sets the given frame (2 here) and finishes on its first call.
  ApplyParams show = Mode(3, 0x10002);
  EXPECT_EQ(FrameAnimationStep(e, &show, &kernel, 5), 1);
  EXPECT_EQ(anim.current, 2);

  // Mode 2 times frames from its first call for 120 ms: frame 1 at 60 ms, frame 2 at 120 ms while
  // still running, finished at 121 ms, so the limit must be passed, not just reached.
  ApplyParams timed = Mode(2, 120);
  EXPECT_EQ(FrameAnimationStep(e, &timed, &kernel, 1000), 0);  // start
  EXPECT_EQ(FrameAnimationStep(e, &timed, &kernel, 1060), 0);
  EXPECT_EQ(anim.current, 1);
  EXPECT_EQ(FrameAnimationStep(e, &timed, &kernel, 1120), 0);
  EXPECT_EQ(FrameAnimationStep(e, &timed, &kernel, 1121), 1);
}

TEST_F(FrameStepTest, LoopCountsPassesOverTheLastFrameAndHonoursTheTimeLimit) {
  // Mode 0 loops over the frames; parameter 2 is the number of passes.
  ApplyParams loop = Mode(0, 2);
  std::uint32_t now = 0;
  int result = 0;
  while (!(result = FrameAnimationStep(e, &loop, &kernel, now))) now += 50;
  // Frames 0-3 twice; each pass is counted at the step after its last frame is shown.
  EXPECT_EQ(now, 400u);

  anim.current = 0;
  // With parameter -1 the loop ends by the 120 ms limit, here on the call at 121 ms.
  ApplyParams limited = Mode(0, -1, 120);
  EXPECT_EQ(FrameAnimationStep(e, &limited, &kernel, 0), 0);
  EXPECT_EQ(FrameAnimationStep(e, &limited, &kernel, 60), 0);
  // interval takes the 50 ms frame time when a frame changed.
  EXPECT_EQ(limited.interval, 50u);
  EXPECT_EQ(FrameAnimationStep(e, &limited, &kernel, 70), 0);
  EXPECT_EQ(limited.interval, kernel.GetFrameInterval());  // no frame change
  EXPECT_EQ(FrameAnimationStep(e, &limited, &kernel, 121), 1);
  EXPECT_EQ(anim.current, 3);

  // Without an image the step finishes at once.
  anim.image = false;
  ApplyParams empty = Mode(0, -1);
  EXPECT_EQ(FrameAnimationStep(e, &empty, &kernel, 0), 1);
}

// Update first spends the one particle left to emit, then lets one live particle die per call.
class FakeEmitter : public ParticleEmitterKind {
 public:
  bool running = false, finished = false;
  int alive = 2, remaining = 1, updates = 0;
  bool IsRunning() const override { return running; }
  void SetRunning(bool r) override { running = r; }
  bool IsFinished() const override { return finished; }
  void SetFinished(bool f) override { finished = f; }
  void Update(std::uint32_t) override {
    ++updates;
    if (remaining)
      --remaining;
    else if (alive)
      --alive;
  }
  int AliveCount() const override { return alive; }
  int RemainingToEmit() const override { return remaining; }
};

TEST_F(StepTest, ParticleStepRunsUntilNothingLivesThenStops) {
  FakeEmitter emitter;
  Entity* e = kernel.CreateEntity(KIND_PARTICLE_EMITTER, 0, 0, 10, 10, 0, 1, 1, 1.0);
  e->SetKindData(static_cast<ParticleEmitterKind*>(&emitter), 0);
  EXPECT_EQ(ParticleStep(e, &params, &kernel, 0), 0);  // not running: waits
  EXPECT_EQ(emitter.updates, 0);
  emitter.running = true;
  std::vector<int> results;
  // Starting with 1 to emit and 2 alive, calls 1 to 3 each update once (one emission, then two
  // deaths). Call 4 finds none alive and none left, so it returns 1 without updating. Call 5 then
  // waits, as it does for a stopped emitter.
  for (int i = 0; i < 5; ++i) results.push_back(ParticleStep(e, &params, &kernel, 0));
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 1, 0}));
  EXPECT_FALSE(emitter.finished);
  EXPECT_EQ(emitter.updates, 3);  // the step after stopping waits again
}

TEST_F(StepTest, IsStepDueUsesIntervalAndMode) {
  ApplyParams p = params;
  p.interval = 30;
  p.lastStepTime = 1000;
  // With interval 30 after 1000, the step is due only from 1030, and a due check moves
  // lastStepTime to that time.
  EXPECT_EQ(IsStepDue(&p, 1029, 1), 0);
  EXPECT_EQ(IsStepDue(&p, 1030, 1), 1);
  EXPECT_EQ(p.lastStepTime, 1030u);
}

}  // namespace

namespace {

using namespace engine;

TEST(BurstParticles, FactoryDrawsWithinTheRanges) {
  std::srand(7);
  // The first value 40 spreads baseX over [-20, 20), the third value 50 gives a life of 1 to 50,
  // and the last two bound the two motion values. srand(7) makes the 500 draws repeatable.
  BurstParams params{40, 0, 50, 3, 2};
  for (int i = 0; i < 500; ++i) {
    std::unique_ptr<Particle> p(BurstParticleFactory(&params));
    EXPECT_DOUBLE_EQ(p->alpha, 1.0);
    EXPECT_GE(p->life, 1u);
    EXPECT_LE(p->life, 50u);
    EXPECT_GE(p->baseX, -20);
    EXPECT_LT(p->baseX, 20);
    EXPECT_EQ(p->baseY, 0);  // no spread: untouched
    EXPECT_GE(p->motion[0], 1);
    EXPECT_LE(p->motion[0], 3);
    EXPECT_GE(p->motion[1], 1);
    EXPECT_LE(p->motion[1], 2);
  }
  BurstParams zero{0, 0, 0, 0, 0};  // a zero life range never divides by zero
  std::unique_ptr<Particle> p(BurstParticleFactory(&zero));
  EXPECT_EQ(p->life, 1u);
  // A null params pointer falls back to defaults whose life stays at or below 100.
  std::unique_ptr<Particle> defaults(BurstParticleFactory(nullptr));
  EXPECT_LE(defaults->life, 100u);
}

TEST(BurstParticles, UpdateRisesFasterAndFadesWithLife) {
  Particle p;
  p.life = 50;
  p.motion[0] = 2;
  p.motion[1] = 1;
  BurstParams params;  // life range 100
  // Alpha is the life left over the life range, taken before the update lowers life by one: 50/100
  // = 0.5 here, then 49/100 = 0.49 with null params using the same range. dy falls by 3, then by
  // 4.
  EXPECT_EQ(BurstParticleUpdate(&p, &params), 1);
  EXPECT_DOUBLE_EQ(p.alpha, 0.5);
  EXPECT_EQ(p.dy, -3);
  EXPECT_EQ(BurstParticleUpdate(&p, nullptr), 1);
  EXPECT_EQ(p.dy, -7);
  EXPECT_DOUBLE_EQ(p.alpha, 0.49);
  // A particle with life 1 signals its last update by returning 0.
  p.life = 1;
  EXPECT_EQ(BurstParticleUpdate(&p, &params), 0);  // its last update
}

TEST(StripTrack, CutsKeysSideBySideAndReplacesOldKeys) {
  TrackSegment segment;
  // The arguments are the key count, the image id, the source size and a duration per key; the
  // second build replaces the first one's keys.
  BuildStripTrack(&segment, 2, 9, 10, 5, 100);
  BuildStripTrack(&segment, 3, 77, 56, 56, 40);
  ASSERT_EQ(segment.keyCount, 3u);
  EXPECT_EQ(segment.sourceWidth, 56);
  EXPECT_EQ(segment.sourceHeight, 56);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(segment.keys[i].imageId, 77u);
    // Keys sit side by side along one row: key i starts at x = 56 × i.
    EXPECT_EQ(segment.keys[i].x, static_cast<std::int32_t>(56 * i));
    EXPECT_EQ(segment.keys[i].y, 0);
    EXPECT_EQ(segment.keys[i].duration, 40u);
  }
  EXPECT_EQ(segment.totalDuration, 0u);
  FreeTrackKeys(segment);
}

}  // namespace
