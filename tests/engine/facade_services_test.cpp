/*
 * Tests the scene's services on a ServiceScene attached through FacadeFixture. They cover creating
 * each entity kind, button frames, pointer checks, control services, animated moves, delayed
 * messages, image frames, plane drawing, engine messages, edge scrolling, resource manager holding
 * and image rekeying. Each test starts from a 16 by 8, three-frame strip loaded in SetUp and
 * drives time with TickAt, which sets the clock and runs one render tick. Results are read back
 * from the scene's recorded commands and popups, the pointer input's counters, the cursor host's
 * moves and the log.
 */
#include <gtest/gtest.h>

#include "engine/controls/button_frame.h"
#include "engine/image_rekey.h"
#include "engine/kinds/frame_animation.h"
#include "engine/kinds/keyframe_track.h"
#include "engine/kinds/particle_emitter.h"
#include "tests/engine/facade_scene_fakes.h"

namespace {

using namespace engine;
using engine_test::FakeTextRenderer;
using engine_test::OwnedImage;
using engine_test::PointerInput;

class FacadeServicesTest : public ::testing::Test, public engine_test::FacadeFixture {
 protected:
  // Set in SetUp to a 16 by 24 image read as three frames of 16 by 8, which most tests draw from.
  std::uint32_t stripId = 0;
  void SetUp() override { stripId = AddImage("strip", 16, 8, 3, 0x2040FF); }
  // Only a whole log line equal to text counts; a line that merely contains it does not.
  bool Logged(const std::string& text) const {
    for (const std::string& line : LogLines())
      if (line == text) return true;
    return false;
  }
  // A hit-testable entity bound to a control, at (x, y).
  Entity* Target(int x, int y, ControlRecord** record = nullptr) {
    // A layer 3 image entity with sizes 0, so it takes the 16 by 8 frame size. It is bound to a
    // new control whose event slot 2 is set, and the tests that use it rely on it being
    // hit-testable.
    Entity* e = scene.CreateImageEntity(3, x, y, stripId, 0, 0, 0, 0, "t", kNoColor);
    ControlRecord* r = scene.CreateControl(e->GetId(), 0);
    r->SetEvent(2, 1000, 0, nullptr);
    if (record) *record = r;
    return e;
  }
};

TEST_F(FacadeServicesTest, CreatorsSetUpAndPlaceEachKind) {
  // Width 0 and height -1 both fall back to the image's frame size.
  Entity* image = scene.CreateImageEntity(2, 10, 20, stripId, 0, 0, 0, -1, "img", kNoColor);
  EXPECT_EQ(image->GetLayer(), 2);
  EXPECT_EQ(image->GetWidth(), 16);  // sizes of 0 or less come from the image
  EXPECT_EQ(image->GetHeight(), 8);
  EXPECT_EQ(FrameAnimation::Of(image)->GetFrameCount(), 3);

  FakeTextRenderer shared;
  scene.SetTextRenderer(&shared);
  Entity* plane = scene.CreatePlane(4, 0, 0, 30, 12, 0, "plane");
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(Plane::Of(plane)->Data().renderer, &shared);
  // 6 is the plane's own style size; the shared renderer's style is not copied into it.
  EXPECT_EQ(Plane::Of(plane)->Data().style.size, 6);  // the renderer's style is not taken
  const std::size_t entities = scene.GetKernel().GetEntityCount();
  // A zero-width plane is refused, and the unchanged entity count shows no partly made entity is
  // left behind.
  EXPECT_EQ(scene.CreatePlane(4, 0, 0, 0, 12, 0, "empty"), nullptr);
  EXPECT_EQ(scene.GetKernel().GetEntityCount(), entities);

  // The segment is allocated here and handed to the track, so the test never deletes it.
  auto* segment = new TrackSegment;
  BuildStripTrack(segment, 3, stripId, 16, 8, 50);
  Entity* track = scene.CreateTrackEntity(1, 5, 5, segment, "track");  // the track owns the segment now
  EXPECT_EQ(track->GetWidth(), 16);
  EXPECT_EQ(KeyframeTrack::Of(track)->State().flags, 20u);

  Entity* emitter = scene.CreateParticleEmitter(3, 0, 0, stripId, 0, 0, 4, 4, 0, BurstFactoryCallback, nullptr, "p");
  EXPECT_NE(ParticleEmitter::Of(emitter), nullptr);
  // An entity that is not an emitter yields 0 instead of a run.
  EXPECT_EQ(scene.RunParticleEmitter(image, 0, 0, nullptr, 0), 0u);  // not an emitter
  EXPECT_NE(scene.RunParticleEmitter(emitter, 0, 0, nullptr, 0), 0u);
  // Cleared before the local renderer goes out of scope, so the scene keeps no pointer to it.
  scene.SetTextRenderer(nullptr);
}

TEST_F(FacadeServicesTest, ImageEntityExShowsARegionWithItsBackColor) {
  // Frame 1 of the strip is the band starting at y 8, so the entity shows 16 by 8 pixels read from
  // sourceY 8.
  Entity* e = scene.CreateImageEntityEx(2, 30, 40, scene.GetImageFrame(stripId, 1), "unused", 0x123456);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetKind(), static_cast<std::uint32_t>(BIT_SINGLE));
  EXPECT_EQ(e->GetLayer(), 2);
  EXPECT_EQ(e->GetX(), 30);
  EXPECT_EQ(e->GetWidth(), 16);
  EXPECT_EQ(e->GetHeight(), 8);
  const FrameAnimationState& shown = FrameAnimation::Of(e)->State();
  EXPECT_EQ(shown.sourceY, 8);
  EXPECT_EQ(shown.backColor, 0x123456u);
  ImageRegion sized{stripId, 0, 16, 0, 0, nullptr};  // sizes of 0 come from the image
  EXPECT_EQ(scene.CreateImageEntityEx(2, 0, 0, sized, "", kNoColor)->GetWidth(), 16);
}

// The scene's button strips: a frame made from the three regions of a list, registered
// with the kernel on a control of its own that is bound to the frame's entity.
TEST_F(FacadeServicesTest, ButtonFramesAreMadeFromARegionList) {
  // Three pieces 10, 12 and 16 wide, all 8 high, taken from the strip.
  ImageRegionList* list = scene.NewImageRegionList(1);
  const ImageRegion pieces[] = {
      {stripId, 0, 0, 10, 8, nullptr}, {stripId, 0, 8, 12, 8, nullptr}, {stripId, 0, 16, 16, 8, nullptr}};
  // The items array comes from the scene's NewMemBlock, sized for exactly the three pieces.
  list->items = static_cast<ImageRegion*>(scene.NewMemBlock(sizeof pieces, nullptr, 0));
  std::copy(std::begin(pieces), std::end(pieces), list->items);
  list->count = list->capacity = 3;
  const std::size_t objects = scene.GetKernel().GetObjectCount();
  BUTTONFRAME* frame = scene.CreateButtonFrame(3, list);
  ASSERT_NE(frame, nullptr);
  // Creating the frame adds exactly one kernel object, the frame itself, which FindLiveObject then
  // returns.
  EXPECT_EQ(scene.GetKernel().GetObjectCount(), objects + 1);
  EXPECT_EQ(scene.GetKernel().FindLiveObject(frame), frame);
  ControlRecord* own = frame->OwnControl();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->logic, frame);
  EXPECT_EQ(own->BoundEntity(), scene.FindEntity(frame->FrameEntityId()));
  // 70 pixels: the count of 3 times the 16-wide piece, plus the 12- and 10-wide pieces.
  EXPECT_EQ(frame->GetWidth(), 3 * 16 + 12 + 10);
  EXPECT_EQ(frame->GetHeight(), 8);
  // Pieces are entities parented to the frame's entity; piece 4 is checked here.
  EXPECT_EQ(scene.FindEntity(frame->PieceId(4))->GetParent(), scene.FindEntity(frame->FrameEntityId()));
  frame->SetEvent(8, 4321, 0);  // created: its events can be set
  ASSERT_NE(own->GetEvent(8), nullptr);
  EXPECT_EQ(own->GetEvent(8)->code, 4321u);

  // The list's regions, again, keep the strip; two places drop the third piece.
  const std::vector<ImageRegion> same = RegionsOf(list);
  // A negative count is refused with -1. A count of 2 returns 0 and drops one 16-wide piece,
  // giving 2 * 16 + 12 + 10 = 54.
  EXPECT_EQ(frame->SetButtonCount(-1, &same, 0), -1);
  EXPECT_EQ(frame->SetButtonCount(2, &same, 0), 0);
  EXPECT_EQ(frame->GetWidth(), 2 * 16 + 12 + 10);

  EXPECT_EQ(scene.CreateButtonFrame(2, nullptr)->GetWidth(), 0);  // places without pieces
  // Without a control host, creation fails. The object count then shows the two frames this test
  // made, and none for the refused call.
  scene.SetControlHost(nullptr);
  EXPECT_EQ(scene.CreateButtonFrame(2, list), nullptr);
  EXPECT_EQ(scene.GetKernel().GetObjectCount(), objects + 2);
}

TEST_F(FacadeServicesTest, RefreshedAreaIsRedrawnWhenItTouchesTheView) {
  Entity* e = scene.CreateImageEntity(3, 100, 100, stripId, 0, 0, 0, 0, "e", kNoColor);
  TickAt(1000);
  TickAt(1040);
  scene.GetCanvas().RefreshArea(3, e->GetNode(), 10, 20, 30, 40);
  scene.GetCanvas().RefreshArea(3, e->GetNode(), 900, 900, 950, 950);  // off the view: nothing
  TickAt(1080);
  std::vector<std::string> rects;
  for (const ClipRect& r : scene.GetCanvas().DirtyRects())
    rects.push_back(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                    std::to_string(r.bottom));
  // The dirty list holds exactly the first area, which lies inside the 400 by 300 view and is not
  // clipped.
  EXPECT_EQ(rects, (std::vector<std::string>{"10,20,30,40"}));
}

TEST_F(FacadeServicesTest, ShowAndMoveRecheckThePointer) {
  Entity* e = Target(100, 100);
  ASSERT_TRUE(e->IsHitTestable());
  PointerInput& input = *scene.input;
  // The pointer sits at the entity's centre and names it as the entity under the pointer.
  input.pointer.x = input.pointer.y = 100;
  input.pointer.entity = e->GetId();
  scene.ShowEntity(e, 0);  // hidden under the pointer
  EXPECT_EQ(input.refreshes, 1);
  scene.ShowEntity(e, 1);  // shown under the pointer
  EXPECT_EQ(input.refreshes, 2);
  // Positions are centres, so the 16 by 8 entity moved from x 100 to 102 spans 94 to 110. It is
  // still over the pointer at 100, so no re-check is made and 1 is returned.
  EXPECT_EQ(scene.MoveEntityBy(e, 2, 0), 1);  // still over it: no re-check
  EXPECT_EQ(input.refreshes, 2);
  // Moving to 300,300 takes it from under the pointer, which costs one re-check.
  scene.MoveEntityTo(e, 300, 300);  // moved away from under the pointer
  EXPECT_EQ(input.refreshes, 3);
  scene.SetLogOn(true);
  // With logging on, a null entity makes the move return 0, and both calls log an error line.
  EXPECT_EQ(scene.MoveEntityTo(nullptr, 0, 0), 0);
  scene.ShowEntity(nullptr, 1);
  EXPECT_TRUE(Logged("物体移动错误，一个不存在的物体"));
  EXPECT_TRUE(Logged("物体隐藏错误，一个不存在的物体"));
}

TEST_F(FacadeServicesTest, PointerTestTurnsWithTheEntity) {
  // A 40 by 10 entity centred at 100,100. Unrotated, the point 20 right of centre, on its edge,
  // counts as outside.
  Entity* e = scene.CreateImageEntity(3, 100, 100, stripId, 0, 0, 40, 10, "r", kNoColor);
  struct Case {
    double angle;
    int x, y;
    int inside;
  };
  // At 0 degrees, 115,100 is inside while 120,100 and 100,110 are outside. Turned 90 degrees, the
  // box is 10 wide and 40 high, so 100,115 is inside and 115,100 is outside.
  for (const Case& c : {Case{0, 115, 100, 1}, Case{0, 100, 110, 0}, Case{0, 120, 100, 0}, Case{90, 100, 115, 1},
                        Case{90, 115, 100, 0}}) {
    e->RotateTo(c.angle);
    scene.input->pointer.x = c.x;
    scene.input->pointer.y = c.y;
    EXPECT_EQ(scene.IsPointerOver(e), c.inside) << c.angle << " " << c.x << "," << c.y;
  }
}

TEST_F(FacadeServicesTest, ControlServicesAndTheirRefusals) {
  scene.SetLogOn(true);
  ControlRecord* root = scene.GetKernel().FindControl(scene.GetKernel().GetRootControl());
  // Slot 30 is refused with a logged error, while slot 29 is accepted and set on the root control
  // with target 7.
  scene.SetPointerEvent(30, 5, 0);
  EXPECT_TRUE(Logged("鼠标控件设置错误，不合理的状态值"));
  scene.SetPointerEvent(29, 5, 7);
  EXPECT_EQ(root->GetEvent(29)->target, 7u);

  ControlRecord* record = nullptr;
  Entity* e = Target(50, 50, &record);
  e->SetAlpha(0.5);
  // Turning the highlight on lifts alpha from 0.5 to 0.7 and sets event slot 8. Turning it off
  // restores the earlier 0.5 and leaves slot 4 empty.
  scene.SetControlHighlight(record, 1);
  EXPECT_DOUBLE_EQ(e->GetAlpha(), 0.7);
  EXPECT_EQ(record->GetEvent(8)->code, 43u);
  scene.SetControlHighlight(record, 0);
  EXPECT_EQ(record->GetEvent(4), nullptr);
  EXPECT_DOUBLE_EQ(e->GetAlpha(), 0.5);

  scene.BT_SetBackColor(record, 0x123456);
  EXPECT_EQ(FrameAnimation::Of(e)->GetBackColor(), 0x123456u);
  Entity* plane = scene.CreatePlane(3, 0, 0, 4, 4, 0, "p");
  // A plane is not an image entity, so setting its back color is refused and logged. The null
  // record and the unbound new control are refused with their own log lines.
  scene.BT_SetBackColor(scene.CreateControl(plane->GetId(), 0), 1);
  scene.BT_SetBackColor(nullptr, 1);
  scene.ShowControl(scene.NewControl(), 1);
  EXPECT_TRUE(Logged("BT_SetBackColor::error,Object is not a BIT_SINGLE"));
  EXPECT_TRUE(Logged("BT_SetBackColor::error，控件不存在"));
  EXPECT_TRUE(Logged("控件操作（显示）错误，控件未与实体绑定"));
}

TEST_F(FacadeServicesTest, NewMoveCancelsTheRunningMoveAndDropsItsMessage) {
  Entity* e = scene.CreateImageEntity(3, 0, 0, stripId, 0, 0, 0, 0, "m", kNoColor);
  // A move towards x 1000 that sends 501 when done; one tick carries the entity part of the way.
  scene.MoveEntityAnimated(e, 0, 1000, 0, 1, 0, 0, 0, 10, 501, nullptr, 0, 0);
  TickAt(1000);
  const int reached = e->GetX();
  EXPECT_GT(reached, 0);
  // The new move starts from the reached x and heads for y 100. Starting it cancels the first
  // move, so 501 is never sent.
  scene.MoveEntityAnimated(e, 0, reached, 100, 50, 0, 0, 0, 10, 502, nullptr, 0, 0);
  // Ticks every 40 ms until the kernel has no work left, with 2000 as a bound in case it never
  // finishes.
  for (std::uint32_t t = 1100; t < 2000 && scene.GetKernel().HasWork(); t += 40) TickAt(t);
  TickAt(3000);  // the drain after the last step
  // The first move's target of x 1000 was abandoned, so x stays where the first tick left it.
  EXPECT_EQ(e->GetX(), reached);
  EXPECT_EQ(e->GetY(), 100);
  EXPECT_EQ(scene.commands, (std::vector<std::uint32_t>{502}));
}

TEST_F(FacadeServicesTest, DelayedMessagesAndPendingDeletions) {
  // Message 601, posted to arrive 500 ms later.
  scene.PostDelayed(500, 601, nullptr, 0, 0);
  Entity* doomed = scene.CreateImageEntity(3, 0, 0, stripId, 0, 0, 0, 0, "d", kNoColor);
  const std::uint32_t id = doomed->GetId();
  // The fade and its message 602 belong to the entity, which is then queued for deletion; flushing
  // empties the pending list.
  scene.FadeEntity(doomed, -0.01, 0, 0, 0, 602, nullptr, 0, 0);
  scene.AddPendingEntity(id);
  scene.FlushPendingEntities();
  EXPECT_EQ(scene.GetPendingEntityCount(), 0u);
  TickAt(1000);  // the delay starts counting at its first step
  TickAt(1100);
  EXPECT_EQ(scene.FindEntity(id), nullptr);
  // At 1400, fewer than 500 ms have passed since the first step at 1000, so 601 has not arrived
  // either.
  TickAt(1400);
  EXPECT_TRUE(scene.commands.empty());  // the fade's message was dropped with it
  // Past 1500 the delay is over. The tick at 1700 shows 601 as the only command, and 602 never
  // appears.
  TickAt(1600);
  TickAt(1700);
  EXPECT_EQ(scene.commands, (std::vector<std::uint32_t>{601}));
}

TEST_F(FacadeServicesTest, FramesAreFoundByIdOrName) {
  struct Case {
    int k, y;
  };
  // Frame k is the band at y 8k. Index 3, one past the last, gives frame 0, and -1 gives the last
  // frame at y 16.
  for (const Case& c : {Case{0, 0}, Case{2, 16}, Case{3, 0}, Case{-1, 16}}) {
    const ImageRegion r = scene.GetImageFrame(stripId, c.k);
    EXPECT_EQ(r.y, c.y) << c.k;
    EXPECT_EQ(r.height, 8);
  }
  EXPECT_EQ(scene.GetImageFrameByName("strip", 1).y, 8);
  // An unknown image id gives a region whose image id is 0.
  EXPECT_EQ(scene.GetImageFrame(12345, 0).imageId, 0u);
  ImageRecord copy;
  EXPECT_EQ(scene.GetImageInfo(&copy, stripId), 1);
  EXPECT_EQ(copy.frameCount, 3);
  ImageRegionList* list = scene.NewImageRegionList(9);
  // The word keeps the argument given, and a new list holds no regions.
  EXPECT_EQ(list->word, 9);
  EXPECT_EQ(list->count, 0);
}

TEST_F(FacadeServicesTest, PlaneDrawingRefusesMissingTargets) {
  // For the absent target id 999, both draws return 0.
  EXPECT_EQ(scene.DrawTextOnPlane(999, 0, 0, "x", nullptr), 0);
  EXPECT_EQ(scene.DrawImageOnPlane(999, 0, 0, 0, 0, stripId, 0, 0, 16, 8, 0, 1.0, kNoColor), 0);
  EXPECT_TRUE(Logged("写平面错误,目标不存在!"));  // logged with the switch off
  EXPECT_TRUE(Logged("画平面错误,目标不存在!"));
  Entity* plane = scene.CreatePlane(3, 0, 0, 32, 32, kNoColor, "p");
  // The 16 by 8 image centred at 16,16 covers x 8 to 23 and y 12 to 19. So pixel 8,12 is opaque
  // and pixel 7,12 is still 0.
  EXPECT_EQ(scene.DrawImageOnPlane(plane->GetId(), 16, 16, 0, 0, stripId, 0, 0, 16, 8, 0, 1.0, kNoColor),
            CZovuVozi::kDone);
  EXPECT_EQ(Plane::Of(plane)->GetPixel(8, 12) >> 24, 0xFFu);  // centred at (16, 16)
  EXPECT_EQ(Plane::Of(plane)->GetPixel(7, 12), 0u);
  // At x 40, beyond the 32-pixel-wide plane, DrawImageOnPlaneAt returns 0.
  EXPECT_EQ(scene.DrawImageOnPlaneAt(plane->GetId(), 40, 0, 0, 0, stripId, 0, 0, 16, 8, 0, 1.0, kNoColor), 0);
  FakeTextRenderer given;
  // A renderer passed to the call draws the text once and is not kept by the plane.
  EXPECT_EQ(scene.DrawTextOnPlane(plane->GetId(), 1, 1, "hi", &given), CZovuVozi::kDone);
  EXPECT_EQ(given.draws, 1);
  EXPECT_EQ(Plane::Of(plane)->Data().renderer, scene.GetTextRenderer());  // given only for the call
}

TEST_F(FacadeServicesTest, EngineMessagesReactOnTheControlUnderThePointer) {
  ControlRecord* record = nullptr;
  Entity* e = Target(100, 100, &record);
  record->SetEvent(25, 777, 0, nullptr);
  // Each post copies the state into message data, queues it and pumps at once, so its effect is
  // visible on the next line. PointerInput reads the data back as a PointerState.
  auto post = [&](std::uint32_t code, PointerState state) {
    auto* copy = static_cast<PointerState*>(NewMessageData(sizeof(PointerState)));
    *copy = state;
    scene.GetKernel().QueueMessage(code, copy);
    scene.PumpMessages();
  };
  PointerState at;
  at.control = record->controlId;
  at.x = 120;
  at.y = 130;
  struct Case {
    std::uint32_t slot;
    double alpha;
  };
  // Each reaction slot sets alpha outright rather than relative to the last one: slot 4 gives 0.3
  // both times, whatever came before.
  for (const Case& c : {Case{4, 0.3}, Case{3, 0.8}, Case{5, 1.0}, Case{4, 0.3}, Case{2, 1.0}}) {
    post(EM_REACT_BASE + c.slot, at);
    EXPECT_DOUBLE_EQ(e->GetAlpha(), c.alpha) << c.slot;
  }
  post(EM_REACT_BASE + 8, at);  // click: slot 25 goes out
  EXPECT_EQ(scene.commands, (std::vector<std::uint32_t>{777}));
  at.dx = 5;
  at.dy = -3;
  // Slot 10 moves the entity by the pointer's dx and dy: 100 + 5 = 105 and 100 - 3 = 97.
  post(EM_REACT_BASE + 10, at);
  EXPECT_EQ(e->GetX(), 105);
  EXPECT_EQ(e->GetY(), 97);
  // Drag to pointer puts the entity at the pointer's 120,130.
  post(EM_DRAG_TO_POINTER, at);  // layer 3 is fixed to the screen
  EXPECT_EQ(e->GetX(), 120);
  EXPECT_EQ(e->GetY(), 130);
  at.control = 4242;  // no such control: nothing moves
  post(EM_DRAG_TO_POINTER, at);
  EXPECT_EQ(e->GetX(), 120);

  // The popup text, the cursor name and a pointer re-check are all queued before one pump, which
  // handles all three.
  scene.GetKernel().QueueMessage(EM_POPUP_TEXT, NewMessageText("好"));
  scene.GetKernel().QueueMessage(EM_SET_CURSOR, const_cast<char*>("hand"));
  scene.GetKernel().QueueMessage(EM_POINTER_RECHECK, nullptr);
  scene.PumpMessages();
  EXPECT_EQ(scene.popups, (std::vector<std::string>{"好"}));
  EXPECT_EQ(scene.input->cursors, (std::vector<std::string>{"hand"}));
  EXPECT_EQ(scene.input->refreshes, 1);
}

TEST_F(FacadeServicesTest, EdgeScrollHoldsThePointerAndMovesTheView) {
  // A 2000 by 2000 world viewed from its centre, in a window whose client origin is 50,60 on
  // screen.
  scene.GetCanvas().SetWorldSize(2000, 2000);
  scene.SetViewCenter(1000, 1000);
  scene.SetWindowOrigin(50, 60);
  ControlRecord* record = nullptr;
  Target(10, 10, &record);
  struct Case {
    int x, y;
    std::vector<std::pair<int, int>> cursor;
    int dx, dy;
  };
  // In the 400 by 300 view, a pointer 5 pixels from an edge scrolls 5 pixels that way. At x 395
  // the view scrolls right and the cursor goes to client 390; at x 5 it scrolls left and the
  // cursor goes to 10. A corner scrolls both ways with one cursor move per axis, and the centre
  // 200,150 neither moves the cursor nor scrolls. Cursor positions are screen coordinates: client
  // plus the origin.
  const std::vector<Case> cases = {
      {395, 150, {{50 + 390, 60 + 150}}, 5, 0},
      {5, 150, {{50 + 10, 60 + 150}}, -5, 0},
      {5, 5, {{50 + 10, 60 + 5}, {50 + 5, 60 + 10}}, -5, -5},
      {200, 295, {{50 + 200, 60 + 300}}, 0, 5},
      {200, 150, {}, 0, 0},
  };
  for (const Case& c : cases) {
    host.cursorMoves.clear();
    const ViewportRecord before = scene.GetViewport();
    PointerState at;
    at.control = record->controlId;
    at.x = c.x;
    at.y = c.y;
    scene.EdgeScroll(&at);
    EXPECT_EQ(host.cursorMoves, c.cursor) << c.x << "," << c.y;
    EXPECT_EQ(scene.GetViewport().centreX - before.centreX, c.dx) << c.x << "," << c.y;
    EXPECT_EQ(scene.GetViewport().centreY - before.centreY, c.dy) << c.x << "," << c.y;
  }
}

TEST_F(FacadeServicesTest, TheResourceManagerIsHeldWhileAttached) {
  // The fixture's attachment holds the only reference.
  EXPECT_EQ(resources.GetRefCount(), 1);
  resources.AddRef();  // another holder
  // Shutdown releases the scene's reference once. The second call releases nothing more, leaving
  // the other holder's 1.
  scene.Shutdown();
  scene.Shutdown();
  EXPECT_EQ(resources.GetRefCount(), 1);
  // Attaching again takes a new reference.
  host.Attach(scene);
  EXPECT_EQ(resources.GetRefCount(), 2);
  resources.Release();  // the other holder lets go; the fixture's shutdown frees all
  // Neither a parent path nor a relative subpath changes the base directory given at construction.
  scene.SetResourceDir("..");
  scene.SetResourceDir("a/b");
  EXPECT_EQ(resources.GetBaseDir(), "/exe/");
}

TEST_F(FacadeServicesTest, LoadImageRekeysUnlessTheKeyIsNone) {
  // Two 2 by 2 images of one color, one loaded with that color as its key.
  const std::uint32_t plain = AddImage("plain", 2, 2, 1, 0xFF0000);
  const std::uint32_t keyed = AddImage("keyed", 2, 2, 1, 0xFF0000, 0x0000FF);  // red is the key
  ImageRecord* a = scene.GetImageRecord(plain);
  ImageRecord* b = scene.GetImageRecord(keyed);
  ASSERT_TRUE(a && b);
  // The keyed image gets IMG_KEYED and IMG_ALPHA on top of the plain image's flags.
  EXPECT_EQ(b->flags, a->flags | IMG_KEYED | IMG_ALPHA);
  EXPECT_EQ(b->colorKey, 0x0000FFu);
  // Index 3 is the alpha byte of the first pixel, which matched the key.
  EXPECT_EQ(b->pixels[3], 0);
  EXPECT_EQ(a->pixels[2], 0xFF);
  // The path is never read: a resource already named plain gives back its id.
  EXPECT_EQ(scene.PreloadImage("/no/such.bmp", "plain", 0), plain);  // a resource of that name exists
}

TEST(RekeyImageTest, KeyPixelsTurnTransparentAndOthersOpaque) {
  // Three pixels of four bytes each with alpha in the fourth byte, so indexes 3, 7 and 11 are the
  // alphas of pixels 0, 1 and 2.
  OwnedImage image(3, 1, 0x00000000);
  image.record.flags = 0;
  image.SetPixel(0, 0, 0x00FF0000);  // red, alpha 0: the key
  image.SetPixel(1, 0, 0x000000FF);  // blue, alpha 0
  image.SetPixel(2, 0, 0x8000FF00);  // green, alpha 128
  // The key pixel becomes transparent, the other pixel with alpha 0 becomes fully opaque, and the
  // pixel with alpha 128 keeps it.
  RekeyImage(image.record, 0x0000FF, nullptr, 0);
  EXPECT_EQ(image.record.flags, IMG_KEYED | IMG_ALPHA);
  EXPECT_EQ(image.record.pixels[3], 0);
  EXPECT_EQ(image.record.pixels[7], 255);
  EXPECT_EQ(image.record.pixels[11], 128);

  // An indexed image: a three-entry palette of three bytes per entry, and pixels stored as an
  // index followed by an alpha.
  const std::uint8_t palette[] = {0, 0, 0, 250, 0, 0, 0, 0, 255};
  std::uint8_t pixels[] = {1, 200, 2, 0, 0, 7};
  ImageRecord indexed;
  indexed.flags = IMG_INLINE_PALETTE | IMG_ALPHA;
  indexed.pixels = pixels;
  indexed.dataSize = sizeof pixels;
  // Pixel 0 has index 1, the key, so its alpha becomes 0. Pixel 1 has alpha 0 and becomes 255, and
  // pixel 2's alpha of 7 stays.
  RekeyImage(indexed, 0x0000FF, palette, 3);  // nearest entry: 1
  EXPECT_EQ(indexed.colorKey, 1u);
  EXPECT_EQ(pixels[1], 0);
  EXPECT_EQ(pixels[3], 255);
  EXPECT_EQ(pixels[5], 7);
  // Cleared so the record no longer refers to the local array.
  indexed.pixels = nullptr;

  OwnedImage untouched(1, 1, 0x00FF00FF);
  const std::uint32_t flags = untouched.record.flags;
  // kNoColor leaves the record alone: flags are unchanged, and the alpha of 0 is not raised to
  // 255.
  RekeyImage(untouched.record, kNoColor, nullptr, 0);
  EXPECT_EQ(untouched.record.flags, flags);
  EXPECT_EQ(untouched.record.pixels[3], 0);
}

}  // namespace
