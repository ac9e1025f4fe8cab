/*
 * Tests the entity kinds built over the kernel fixture: frame animations driven by a duration
 * table, the reader that describes kind data, keyframe tracks, particle emitters, mirrors and
 * rectangle lists. Most fixtures create an entity, attach a kind object through SetKindData and
 * place it on a canvas; fake image sets supply pictures by id. Steps run through CreateApply and
 * StepAt on the fixture's clock, so the timing expectations are traced tick by tick in the tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/apply_steps.h"
#include "engine/kinds/frame_animation.h"
#include "engine/kinds/keyframe_track.h"
#include "engine/kinds/particle_emitter.h"
#include "engine/kinds/small_kinds.h"
#include "tests/engine/canvas_fakes.h"
#include "tests/engine/engine_fakes.h"

namespace {

using namespace engine;
using engine_test::OwnedImage;

// A strip of four frames of 100, 200, 100 and 100 ms.
class FrameAnimationTest : public ::testing::Test, public engine_test::KernelFixture {
 protected:
  OwnedImage strip{8, 10, 0xFF0000FF, 4};
  // The four durations add up to 500 ms, the strip's whole cycle.
  std::uint32_t durations[4] = {100, 200, 100, 100};
  engine_test::FakeImages images;
  Entity* entity = nullptr;
  FrameAnimation* anim = nullptr;
  void SetUp() override {
    InstallKindReleases(kernel);
    strip.record.flags |= IMG_DURATIONS;
    strip.record.durations = durations;
    // Id 7 is the image that Setup below asks for.
    images.images[7] = &strip.record;
    entity = kernel.CreateEntity(BIT_SINGLE, 50, 50, 8, 10, 0, 1, 1, 1.0);
    anim = new FrameAnimation(*entity, &images);
    anim->Setup(7, 0, 0, 8, 10, kNoColor);
    entity->SetKindData(static_cast<FrameAnimationKind*>(anim), 1);
    entity->AddToLayer(canvas, 1);
  }
  void TearDown() override { strip.record.durations = nullptr; }
};

TEST_F(FrameAnimationTest, FramesFollowTheDurationTable) {
  struct Case {
    std::uint32_t time;
    int frame;
    std::uint32_t result;
  };
  // 350 is in frame 2 (100 + 200 <= 350 < 400); 850 wraps to 350 and changes nothing.
  for (const Case& c : {Case{350, 2, 100}, Case{850, 2, 0}, Case{99, 0, 100}, Case{100, 1, 200}, Case{0, 1, 0}}) {
    EXPECT_EQ(anim->SetFrameByTime(c.time), c.result) << c.time;
    EXPECT_EQ(anim->GetFrame(), c.frame) << c.time;
  }
  // 5 mod 4 = 1, whose duration is 200.
  EXPECT_EQ(anim->SetFrameAt(5), 200u);  // 5 mod 4
  EXPECT_EQ(anim->GetFrame(), 1);
  // Frames are stacked vertically, 10 pixels apart.
  EXPECT_EQ(anim->State().sourceY, 10);
  // Frames 0 to 2 last 100 + 200 + 100 = 400 ms; an end past the last frame gives 0.
  EXPECT_EQ(anim->GetDurationBetween(0, 3), 400u);
  EXPECT_EQ(anim->GetDurationBetween(0, 4), 0u);
  EXPECT_EQ(anim->GetTotalDuration(), 500u);
}

TEST_F(FrameAnimationTest, WithoutTableFramesLastOneHundredAndWithoutImageNothingHappens) {
  strip.record.flags &= ~IMG_DURATIONS;
  EXPECT_EQ(anim->GetFrameDuration(3), 100u);
  EXPECT_EQ(anim->SetFrameAt(2), 0u);
  EXPECT_EQ(anim->GetFrame(), 2);
  // Image id 0: the animation has no picture, so frame changes return 0 and nothing can be
  // described.
  anim->SetImage(0, 0, 0, 8, 10, kNoColor);
  EXPECT_EQ(anim->SetFrameAt(1), 0u);
  EXPECT_EQ(anim->SetFrameByTime(300), 0u);
  EXPECT_EQ(anim->GetFrame(), 0);
  ContentView view;
  EXPECT_FALSE(KindContentReader::Instance().Describe(entity->GetKindData(), 0, view));
}

TEST_F(FrameAnimationTest, FrameStepPlaysTheStripOnTheClock) {
  ApplyParams p = InitApplyParams(clock, 100, 0, nullptr, 0);
  // Word 7 picks a timed run and word 8 its length.
  p.Word(7) = 2;    // for a time
  p.Word(8) = 450;  // ms
  kernel.CreateApply(entity->GetId(), p, FrameAnimationStep, 0, 0, 0, 2);
  // The first step (at 100) starts the clock of the strip; each later step comes when the
  // shown frame's duration has passed.
  std::vector<int> frames;
  for (std::uint32_t t : {100u, 200u, 300u, 400u, 500u}) {
    StepAt(t);
    frames.push_back(anim->GetFrame());
  }
  // At 200, 100 ms of frame 0 have passed; at 300 frame 1 has shown for 100 of its 200 ms; 400 and
  // 500 move to frames 2 and 3.
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 3}));
  EXPECT_TRUE(kernel.HasWork());
  StepAt(600);  // 500 ms played: past the 450 asked for
  EXPECT_FALSE(kernel.HasWork());
}

TEST(KindContentTest, ReaderFollowsOnlyLiveKindData) {
  int plainPayload[8] = {};
  ContentView view;
  // Memory never set up as kind data is not described.
  EXPECT_FALSE(KindContentReader::Instance().Describe(plainPayload, 0, view));
  auto* set = new PointSet();
  void* data = static_cast<KindContent*>(set);
  set->Setup();
  set->AddPoint({3, 4, 1, 2, 3, 255});
  ASSERT_TRUE(KindContentReader::Instance().Describe(data, 0, view));
  EXPECT_EQ(view.kind, KIND_POINT_SET);
  EXPECT_EQ(view.points.size(), 1u);
  EXPECT_EQ(set->Pool().BlockSize(), 32u * 24u);
  ReleaseKindContent(data, 1);
  // After release, the same address is no longer described.
  EXPECT_FALSE(KindContentReader::Instance().Describe(data, 0, view));
}

// Three keys of 100 ms cut from a strip.
class TrackTest : public ::testing::Test {
 protected:
  TrackSegment segment;
  KeyframeTrack track;
  // Three keys of 100 ms from image 9, each 20 pixels wide, so keys 0, 1 and 2 start at x 0, 20
  // and 40.
  void SetUp() override { BuildStripTrack(&segment, 3, 9, 20, 16, 100); }
  void TearDown() override { FreeTrackKeys(segment); }
};

TEST_F(TrackTest, SpeedScalesTheKeysAndTheTrackEnds) {
  track.Setup(&segment, 2.0, TRACK_PLAYING);
  struct Case {
    std::uint32_t now;
    int result;
    std::int32_t x;
  };
  // Starts at 1000; at speed 2 the 300 ms track lasts 150 ms.
  for (const Case& c : {Case{1000, 1, 0}, Case{1060, 1, 20}, Case{1149, 1, 40}, Case{1150, 0, 40}}) {
    EXPECT_EQ(track.Advance(c.now), c.result) << c.now;
    EXPECT_EQ(track.State().x, c.x) << c.now;
  }
  EXPECT_FALSE(track.IsPlaying());
  EXPECT_EQ(segment.totalDuration, 300u);
}

TEST_F(TrackTest, PausedTrackHoldsItsKey) {
  track.Setup(&segment, 1.0, TRACK_PLAYING);
  EXPECT_EQ(track.Advance(5000), 1);
  EXPECT_EQ(track.Advance(5150), 1);  // key 1, 100 ms of keys passed
  EXPECT_EQ(track.State().keyIndex, 1u);
  track.MutableState().flags &= ~TRACK_PLAYING;
  // A paused track returns 2 and keeps its key.
  EXPECT_EQ(track.Advance(9000), 2);
  track.Play();
  // After Play, 9000 is still in key 1 because the start time moved on by the paused time; 100 ms
  // later it is key 2.
  EXPECT_EQ(track.Advance(9000), 1);
  EXPECT_EQ(track.State().x, 20);  // the pause moved the start time with it
  EXPECT_EQ(track.Advance(9100), 1);
  EXPECT_EQ(track.State().x, 40);
}

TEST_F(TrackTest, EndFlagsLoopOrRewind) {
  struct Case {
    std::uint32_t flags;
    int result;
    bool playing;
  };
  for (const Case& c : {Case{TRACK_PLAYING | TRACK_LOOP_LAST, 1, true}, Case{TRACK_PLAYING | TRACK_REWIND, 1, false},
                        Case{TRACK_PLAYING | TRACK_REWIND | TRACK_REPORT_END, 4096, false}}) {
    track.Setup(&segment, 1.0, c.flags);
    // The first Advance starts the track at 100; 450 is 350 ms in, past the 300 ms end.
    track.Advance(100);
    // At the end, the loop flag keeps the track playing and returns 1, rewind stops it with 1, and
    // rewind with the end report returns 4096.
    EXPECT_EQ(track.Advance(450), c.result) << c.flags;
    EXPECT_EQ(track.IsPlaying() != 0, c.playing) << c.flags;
  }
}

TEST_F(TrackTest, CanvasAdvancesOnlyTracksThatAskForIt) {
  track.Setup(&segment, 1.0, TRACK_PLAYING | TRACK_CANVAS_ADVANCES);
  ContentView view;
  // Time 0 only looks and does not start the track.
  EXPECT_FALSE(track.Describe(0, view));  // looking does not advance
  ASSERT_TRUE(track.Describe(1000, view));
  EXPECT_EQ(view.imageId, 9u);
  EXPECT_EQ(view.sourceX, 0);
  EXPECT_EQ(view.sourceWidth, 20);
  ASSERT_TRUE(track.Describe(1150, view));
  EXPECT_EQ(view.sourceX, 20);
  track.MutableState().flags &= ~TRACK_CANVAS_ADVANCES;
  // With the flag cleared, 1250 would fall in key 2, but the view stays at key 1's x 20.
  ASSERT_TRUE(track.Describe(1250, view));
  EXPECT_EQ(view.sourceX, 20);
}

TEST(TrackOwnershipTest, OwnedChainIsFreedWholeAndEmptySegmentsNeverSpin) {
  auto* first = new TrackSegment;
  auto* second = new TrackSegment;
  BuildStripTrack(first, 2, 1, 10, 10, 50);
  first->next = second;  // a segment with no keys: nothing to show, no endless loop
  auto* track = new KeyframeTrack();
  track->Setup(first, 1.0, TRACK_PLAYING | TRACK_OWNS_MEMORY);
  EXPECT_EQ(track->Advance(10), 1);
  // 500 is past the first segment's 100 ms and the empty second segment, so the track ends with 0.
  EXPECT_EQ(track->Advance(500), 0);
  delete track;  // the sanitizer reports a leak if the second segment stays
}

class EmitterTest : public ::testing::Test, public engine_test::KernelFixture {
 protected:
  OwnedImage picture{6, 4, 0xFF00FF00};
  engine_test::FakeImages images;
  Entity* entity = nullptr;
  ParticleEmitter* emitter = nullptr;
  void SetUp() override {
    InstallKindReleases(kernel);
    images.images[3] = &picture.record;
    entity = kernel.CreateEntity(KIND_PARTICLE_EMITTER, 300, 200, 6, 4, 0, 1, 1, 1.0);
    emitter = new ParticleEmitter(*entity, &images, clock);
    entity->SetKindData(static_cast<ParticleEmitterKind*>(emitter), 1);
  }
};

TEST_F(EmitterTest, DefaultParticlesDriftAndFadeOverOneHundredUpdates) {
  ASSERT_TRUE(emitter->Setup(3, 0, 0, 6, 4));
  emitter->Configure(1, 10, nullptr);
  // The random motion comes from rand, so a fixed seed makes it repeatable.
  std::srand(7);
  emitter->Update(20);  // one interval passed since time 0
  ASSERT_EQ(emitter->AliveCount(), 1);
  const Particle* p = emitter->FirstParticle();
  EXPECT_EQ(p->baseX, 300);
  EXPECT_EQ(p->baseY, 200);
  EXPECT_DOUBLE_EQ(p->alpha, 1.0);
  const int mx = p->motion[0], my = p->motion[1];
  EXPECT_EQ(p->dx, mx);
  EXPECT_EQ(p->dy, my);
  for (int update = 2; update < 100; ++update) emitter->Update(20);
  ASSERT_EQ(emitter->AliveCount(), 1);
  // Alpha starts at 1.0 and falls by 0.01 per later update: after update 99 it is 1.0 - 98 * 0.01
  // = 0.02.
  EXPECT_DOUBLE_EQ(emitter->FirstParticle()->alpha, 0.02);
  EXPECT_EQ(emitter->FirstParticle()->dx, 99 * mx);
  emitter->Update(20);
  // The hundredth update ends the particle, and with the count of 1 used up no more are emitted.
  EXPECT_EQ(emitter->AliveCount(), 0);
  EXPECT_EQ(emitter->RemainingToEmit(), 0);
}

// Records the areas the emitter asks to redraw.
class AreaCanvas : public engine_test::FakeCanvas {
 public:
  std::vector<ClipRect> areas;
  std::uint32_t frameTime = 0;
  std::uint32_t CurrentFrameTime() const override { return frameTime; }
  void RefreshArea(int, std::uint32_t, int left, int top, int right, int bottom) override {
    areas.push_back({left, top, right, bottom});
  }
};

TEST_F(EmitterTest, UpdateRedrawsWhereParticlesWereAndAre) {
  AreaCanvas area;
  entity->AddToLayer(&area, 2);
  emitter->Setup(3, 0, 0, 6, 4);
  emitter->Configure(1, 10, nullptr);
  area.frameTime = 50;
  emitter->Update(0);  // 0: the canvas's frame time
  ASSERT_EQ(emitter->AliveCount(), 1);
  const Particle* p = emitter->FirstParticle();
  // With a 6 x 4 picture the redraw area reaches 3 pixels to each side and 2 above and below the
  // old and new positions.
  const int x = 300 + p->dx, y = 200 + p->dy;  // where it moved in this update
  ASSERT_EQ(area.areas.size(), 1u);
  const ClipRect r = area.areas[0];
  EXPECT_EQ(r.left, std::min(300, x) - 3);
  EXPECT_EQ(r.right, std::max(300, x) + 3);
  EXPECT_EQ(r.top, std::min(200, y) - 2);
  EXPECT_EQ(r.bottom, std::max(200, y) + 2);
  entity->RemoveFromLayer();
}

TEST_F(EmitterTest, EmissionFollowsTheIntervalAndTheCount) {
  emitter->Setup(3, 0, 0, 6, 4);
  emitter->Configure(5, 100, nullptr);
  emitter->Update(100);  // not more than one interval
  EXPECT_EQ(emitter->AliveCount(), 0);
  // 350 ms cover three intervals of 100, so three particles exist.
  emitter->Update(350);  // three intervals
  EXPECT_EQ(emitter->AliveCount(), 3);
  // The count of 5 caps emission however much time passes.
  emitter->Update(2000);
  EXPECT_EQ(emitter->AliveCount(), 5);
  EXPECT_EQ(emitter->RemainingToEmit(), 0);
  // Interval 0 becomes kNoInterval, and reconfiguring removes the live particles.
  emitter->Configure(20, 0, nullptr);
  EXPECT_EQ(emitter->Interval(), ParticleEmitter::kNoInterval);
  EXPECT_EQ(emitter->AliveCount(), 0);
}

TEST_F(EmitterTest, PictureIsCutToTheImage) {
  picture.SetPixel(5, 3, 0x11223344);
  // A 10 x 10 cut starting at (4, 2) in a 6 x 4 image is trimmed to 2 x 2.
  ASSERT_TRUE(emitter->Setup(3, 4, 2, 10, 10));
  EXPECT_EQ(emitter->Width(), 2);
  EXPECT_EQ(emitter->Height(), 2);
  ContentView view;
  ASSERT_TRUE(emitter->Describe(0, view));
  std::uint32_t last;
  // Pixel (5, 3) is the cut's pixel (1, 1), at (1 * 2 + 1) * 4 bytes in the 2-pixel-wide view.
  std::memcpy(&last, view.pixels + (1 * 2 + 1) * 4, 4);
  EXPECT_EQ(last, 0x11223344u);
  // A cut starting at x 6 lies outside the 6-pixel-wide image, and image 99 does not exist.
  EXPECT_FALSE(emitter->Setup(3, 6, 0, 2, 2));
  EXPECT_FALSE(emitter->Setup(99, 0, 0, 2, 2));
}

TEST_F(EmitterTest, ParticleStepRunsTheEmitterToTheEnd) {
  emitter->Setup(3, 0, 0, 6, 4);
  emitter->SetCallbacks(BurstFactoryCallback, BurstUpdateCallback);
  emitter->Configure(2, 5, nullptr);
  entity->AddToLayer(canvas, 2);
  emitter->SetRunning(true);
  ASSERT_NE(kernel.CreateApply(entity->GetId(), InitApplyParams(clock, 10, 77, nullptr, 0), ParticleStep, 0, 0, 0, 2),
            0u);
  std::uint32_t t = 0;
  // The guard ends the loop after 1000 steps if the step never finishes.
  for (int guard = 0; kernel.HasWork() && guard < 1000; ++guard) StepAt(t += 10);
  EXPECT_FALSE(kernel.HasWork());
  EXPECT_FALSE(emitter->IsRunning());
  // The request's completion code 77 is the message posted when it ends.
  EXPECT_EQ(kernel.PopMessage().code, 77u);
}

TEST(SmallKindsTest, MirrorRefusesMirrorsAndItemsReleaseInOrder) {
  engine_test::KernelFixture f;
  Entity* source = f.Placed(10, 10, 30, 20);
  source->SetAlpha(0.5);
  Entity* mirrorEntity = f.kernel.CreateEntity(KIND_MIRROR, 0, 0, 1, 1, 0, 1, 1, 1.0);
  MirrorEntity mirror(*mirrorEntity);
  EXPECT_TRUE(mirror.Setup(source, true));
  EXPECT_EQ(mirrorEntity->GetWidth(), 30);
  // The mirror takes the source's width and alpha.
  EXPECT_DOUBLE_EQ(mirrorEntity->GetAlpha(), 0.5);
  Entity* other = f.kernel.CreateEntity(KIND_MIRROR, 0, 0, 1, 1, 0, 1, 1, 1.0);
  MirrorEntity second(*other);
  // A mirror cannot reflect another mirror or nothing.
  EXPECT_FALSE(second.Setup(mirrorEntity, true));
  EXPECT_FALSE(second.Setup(nullptr, false));

  // Static so the captureless lambda can reach it; unary + turns the lambda into a plain function
  // pointer for words[3].
  static std::vector<std::uintptr_t> released;
  released.clear();
  auto record = [](std::uintptr_t argument) { released.push_back(argument); };
  auto* items = new RectListItem[2];
  items[0].words[1] = 11;
  items[0].words[3] = reinterpret_cast<std::uintptr_t>(+record);
  items[1].words[1] = 22;
  items[1].words[3] = reinterpret_cast<std::uintptr_t>(+record);
  {
    RectList list;
    // With true the list owns the items, so leaving the scope releases them, calling each item's
    // function with its words[1] in order.
    list.Setup(items, 2, true);
    EXPECT_EQ(list.Items().size(), 2u);
  }
  EXPECT_EQ(released, (std::vector<std::uintptr_t>{11, 22}));
}

}  // namespace
