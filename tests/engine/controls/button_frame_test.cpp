// Button frames: piece and slot geometry, slot bookkeeping, resizing the strip, refusals
// and fading with the pointer.
#include <gtest/gtest.h>

#include "engine/controls/button_frame.h"
#include "tests/engine/controls/fake_host.h"

namespace {

using controls_test::FakeHost;
using controls_test::Recorder;
using controls_test::Register;

struct FrameFixture : controls_test::ControlsFixture {
  FakeHost host{*this};
  // Left end 10, right end 12, middle piece 40 pixels wide; all 30 high.
  std::vector<engine::ImageRegion> regions{{1, 0, 0, 10, 30}, {2, 0, 0, 12, 30}, {3, 0, 0, 40, 30}};
  engine::BUTTONFRAME* frame = nullptr;

  // Width is the two ends plus n middles: 10 + 3 * 40 + 12 = 142 for three slots; the frame is
  // centred at x 100, y 50.
  engine::BUTTONFRAME* MakeFrame(int n, std::uint32_t flags = 0) {
    frame = Register(kernel, new engine::BUTTONFRAME(host));
    frame->Create(n, &regions, flags);
    frame->MoveTo(100, 50);
    frame->LayoutFrame();
    return frame;
  }
  // Appending the plane to hits.order lets pointer moves find the button; the name prefixes its
  // trace entries.
  Recorder* Button(const std::string& name, int w = 30, int h = 20) {
    engine::Entity* e = host.CreatePlane(4, 0, 0, w, h, 0, "b");
    auto* r = Register(kernel, new Recorder(name, &trace));
    r->BindEntity(e->GetId());
    hits.order.push_back(e->GetId());
    return r;
  }
  engine::Entity* Entity(std::uint32_t id) { return kernel.FindEntity(id); }
};

TEST(ButtonFrame, PiecesAndSlotsLieSideBySideAroundTheCentre) {
  FrameFixture f;
  engine::BUTTONFRAME* frame = f.MakeFrame(3);
  EXPECT_EQ(frame->GetWidth(), 142);
  EXPECT_EQ(frame->GetHeight(), 30);
  std::vector<int> offsets, centres;
  for (int i = 0; i < 3; ++i) offsets.push_back(frame->Slot(i).xOffset);
  for (std::size_t p = 0; p < 5; ++p) centres.push_back(f.Entity(frame->PieceId(p))->GetX());
  // The 142-wide frame centred at 100 spans 29 to 171: left end centre 29 + 5 = 34, right end 171
  // - 6 = 165, middles 59, 99 and 139, and each slot offset is its middle minus 100.
  EXPECT_EQ(offsets, (std::vector<int>{-41, -1, 39}));
  EXPECT_EQ(centres, (std::vector<int>{34, 165, 59, 99, 139}));  // left, right, middles
  EXPECT_EQ(f.Entity(frame->PieceId(0))->GetParent(), f.Entity(frame->FrameEntityId()));
}

TEST(ButtonFrame, ButtonsSitOnTheirSlotsAboveTheFrame) {
  FrameFixture f;
  engine::BUTTONFRAME* frame = f.MakeFrame(3);
  Recorder* a = f.Button("A");
  Recorder* b = f.Button("B");
  frame->SetSlotSize(2, 36, 0);
  EXPECT_EQ(frame->OnButton(0, a->OwnControl()), nullptr);
  EXPECT_EQ(frame->OnButton(2, b->OwnControl()), nullptr);
  EXPECT_EQ(f.Trace(), "A14 A14 B14");  // each layout redraws every held button
  engine::Entity* eb = b->BoundEntity();
  // Slot 0 lies at 100 - 41 = 59 and slot 2 at 100 + 39 = 139.
  EXPECT_EQ(a->BoundEntity()->GetX(), 59);
  EXPECT_EQ(eb->GetX(), 139);
  EXPECT_EQ(eb->GetY(), 50);
  EXPECT_EQ(eb->GetWidth(), 36);
  EXPECT_EQ(eb->GetHeight(), 20);  // zero slot height keeps the button's own
  EXPECT_EQ(eb->GetZ(), f.Entity(frame->FrameEntityId())->GetZ() + 2);
  frame->MoveBy(10, 5);  // buttons follow through their links
  EXPECT_EQ(eb->GetX(), 149);
  EXPECT_EQ(eb->GetY(), 55);
}

TEST(ButtonFrame, SlotBookkeeping) {
  FrameFixture f;
  engine::BUTTONFRAME* frame = f.MakeFrame(3);
  Recorder* a = f.Button("A");
  Recorder* b = f.Button("B");
  frame->OnButton(1, a->OwnControl());
  f.trace.clear();
  // OnButton answers the slot's previous occupant, here A itself.
  EXPECT_EQ(frame->OnButton(1, a->OwnControl()), a->OwnControl());
  EXPECT_EQ(f.Trace(), "");  // the same record: no layout
  EXPECT_EQ(frame->OnButton(1, b->OwnControl()), a->OwnControl());
  EXPECT_EQ(a->BoundEntity()->GetParent(), nullptr);  // the replaced button is let go
  EXPECT_EQ(frame->OffButton(1), b->OwnControl());
  EXPECT_EQ(frame->OffButton(1), nullptr);
  frame->OnButton(0, a->OwnControl());
  // The frame notices the destroyed control, so its slot reads empty rather than holding a stale
  // id.
  a->Destroy();  // deleted elsewhere
  EXPECT_EQ(frame->GetButton(0), nullptr);
  EXPECT_EQ(frame->Slot(0).controlId, 0u);
}

TEST(ButtonFrame, ShrinkingTheStripHandsBackButtonsThatNoLongerFit) {
  // Mode 1 deletes the controls that no longer fit, mode 2 keeps them but detaches their entities
  // from the frame.
  for (int mode : {1, 2}) {
    FrameFixture f;
    engine::BUTTONFRAME* frame = f.MakeFrame(4);
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 4; ++i) {
      Recorder* r = f.Button(std::string(1, char('A' + i)));
      frame->OnButton(i, r->OwnControl());
      ids.push_back(r->GetControlId());
    }
    EXPECT_EQ(frame->SetButtonCount(2, nullptr, mode), 2);
    // Two middles and the ends: 80 + 10 + 12 = 102.
    EXPECT_EQ(frame->GetWidth(), 2 * 40 + 22);
    EXPECT_EQ(frame->GetButton(0)->controlId, ids[0]);
    EXPECT_EQ(frame->GetButton(1)->controlId, ids[1]);
    for (int i = 2; i < 4; ++i) {
      engine::ControlRecord* left = f.kernel.FindControl(ids[i]);
      EXPECT_EQ(left == nullptr, mode == 1) << mode;
      if (left) {
        EXPECT_EQ(left->BoundEntity()->GetParent(), nullptr);
      }
    }
    // A count of -1 is answered with -1.
    EXPECT_EQ(frame->SetButtonCount(-1, nullptr, mode), -1);
  }
}

TEST(ButtonFrame, RefusalsAreLogged) {
  FrameFixture f;
  // Not yet created, so SetEvent refuses with 0 and logs the first text below.
  auto* early = Register(f.kernel, new engine::BUTTONFRAME(f.host));
  EXPECT_EQ(early->SetEvent(2, 2, 0), 0u);
  engine::BUTTONFRAME* frame = f.MakeFrame(2);
  Recorder* a = f.Button("A");
  // With two slots only indices 0 and 1 exist.
  EXPECT_EQ(frame->OnButton(2, a->OwnControl()), nullptr);
  EXPECT_EQ(frame->OffButton(-1), nullptr);
  EXPECT_EQ(frame->GetButton(5), nullptr);
  // One log text per refusal, in the order they were made.
  EXPECT_EQ(f.appender.Texts(),
            (std::vector<std::string>{
                "按键框控件设定错误，框体尚未初始化", "BUTTONFRAME::OnButton()错误,一个越界的请求",
                "BUTTONFRAME::OffButton()错误,一个越界的请求", "BUTTONFRAME::GetButton错误,一个越界的请求"}));
}

TEST(ButtonFrame, FadesWithThePointerButNotIntoItsButtons) {
  FrameFixture f;
  engine::BUTTONFRAME* frame = f.MakeFrame(3, engine::FRAME_FADE_WITH_POINTER | engine::FRAME_ENABLE_ON_REDRAW);
  f.hits.order.insert(f.hits.order.begin(), frame->FrameEntityId());
  // Slots 2 and 3 are the enter and leave events, aimed at the frame's own control.
  frame->SetEvent(2, 2, frame->GetControlId());
  frame->SetEvent(3, 3, frame->GetControlId());
  Recorder* a = f.Button("A", 30, 20);
  frame->OnButton(1, a->OwnControl());
  frame->Show();
  f.trace.clear();
  // The frame spans x 29 to 171 and y 35 to 65; the left middle covers x 39 to 79.
  f.input->OnMouseMove(40, 50, 0);  // over the frame's left middle piece
  ASSERT_EQ(f.host.fades.size(), 1u);
  EXPECT_DOUBLE_EQ(f.host.fades[0].step, 0.1);
  EXPECT_EQ(f.host.fades[0].code, 14u);
  EXPECT_TRUE(frame->IsHighlighted());
  // Button A in slot 1 is centred at 99 and 30 wide, covering 84 to 114, so the pointer is on it.
  f.input->OnMouseMove(99, 50, 0);  // onto the button in slot 1: the frame's leave, no fade
  EXPECT_EQ(f.host.fades.size(), 1u);
  EXPECT_TRUE(frame->IsHighlighted());
  f.kernel.StepApplies();
  // Twelve steps of 0.1 carry the fade past full, then the queue is drained so the enabling
  // message reaches A.
  for (int i = 0; i < 12; ++i) f.StepAt(100 * (i + 1));  // fade in done: message 14 enables
  while (f.kernel.GetMessageCount()) f.kernel.PopMessage();
  EXPECT_NE(f.Trace().find("A70"), std::string::npos);
  f.trace.clear();
  f.input->OnMouseMove(400, 400, 0);  // away from both
  ASSERT_EQ(f.host.fades.size(), 2u);
  EXPECT_DOUBLE_EQ(f.host.fades[1].step, -0.1);
  EXPECT_FALSE(frame->IsHighlighted());
  EXPECT_EQ(f.Trace(), "A69 A14 A69");  // disabled and redrawn, then disabled with its image reset
  EXPECT_EQ(f.host.planes[a->BoundEntity()->GetId()].ops.back(), "key 16711935");
}

}  // namespace
