// Advanced buttons: alpha by state through the input control, hot keys, redraw, saved
// state and the popup variant's deletion on click.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/controls/advanced_button.h"
#include "engine/controls/image_button.h"
#include "tests/engine/controls/fake_host.h"

namespace {

using controls_test::FakeHost;
using controls_test::Register;

struct ButtonFixture : controls_test::ControlsFixture {
  FakeHost host{*this};
  // Each button is 40 by 20 at x, y with the given click code; the three sounds play on hover,
  // press and release in that order.
  engine::AdvancedButton* Button(int x = 50, int y = 50, std::uint32_t code = 900) {
    auto* b = Register(kernel, new engine::AdvancedButton(host));
    b->Create(0, code, nullptr, x, y, 40, 20, 1);
    b->SetSounds(29001, 29002, 29003);
    hits.order.push_back(b->PlaneId());
    return b;
  }
  double Alpha(engine::AdvancedButton* b) { return kernel.FindEntity(b->PlaneId())->GetAlpha(); }
  // Drains the whole queue, returning codes in order and freeing each message's data through the
  // kernel.
  std::vector<std::uint32_t> Queued() {
    std::vector<std::uint32_t> codes;
    while (kernel.GetMessageCount()) {
      engine::EngineMessage m = kernel.PopMessage();
      codes.push_back(m.code);
      kernel.FreeDeliveredData(m.data);
    }
    return codes;
  }
};

TEST(AdvancedButton, AlphaFollowsHoverPressReleaseLeaveAndEnabling) {
  ButtonFixture f;
  engine::AdvancedButton* b = f.Button();
  // 0.8 is the resting alpha of an enabled, unhovered button.
  EXPECT_DOUBLE_EQ(f.Alpha(b), 0.8);
  std::vector<double> alphas;
  auto step = [&](auto op) {
    op();
    alphas.push_back(f.Alpha(b));
  };
  step([&] { f.input->OnMouseMove(50, 50, 0); });
  step([&] { f.input->OnLButtonDown(0, 0, 0); });
  step([&] { f.input->OnLButtonUp(0, 0, 0); });
  step([&] { f.input->OnMouseMove(200, 200, 0); });
  step([&] { b->Enable(0); });
  step([&] { b->Enable(1); });
  // Hover 1.0, pressed 0.3, released while still hovered 1.0, left 0.8, disabled 0.3, enabled
  // again 0.8.
  EXPECT_EQ(alphas, (std::vector<double>{1.0, 0.3, 1.0, 0.8, 0.3, 0.8}));
  EXPECT_EQ(f.host.sound.played, (std::vector<std::string>{"sound:29001", "sound:29002", "sound:29003"}));
  EXPECT_EQ(f.Queued(), std::vector<std::uint32_t>{900});  // one click, to the scene
}

TEST(AdvancedButton, HiddenRedrawShowsNormalStateWithClickabilityAlpha) {
  ButtonFixture f;
  engine::AdvancedButton* b = f.Button();
  f.input->OnMouseMove(50, 50, 0);  // hovered
  b->Enable(0);
  b->Hide();
  b->Redraw();
  EXPECT_DOUBLE_EQ(f.Alpha(b), 0.3);
  // Redrawing a hidden button drops the hover bit and sets the normal one even though the pointer
  // last hovered it.
  EXPECT_EQ(b->Fields().state & (engine::BUTTON_HOVERED | engine::BUTTON_NORMAL), engine::BUTTON_NORMAL);
  b->Enable(1);
  b->Redraw();
  EXPECT_DOUBLE_EQ(f.Alpha(b), 0.8);
}

TEST(AdvancedButton, HotKeyClicksOnlyWhenClickableAndVisible) {
  struct Case {
    const char* name;
    bool disabled, hidden;
    std::uint32_t key;
    bool clicks;
  };
  const Case cases[] = {
      {"enabled visible", false, false, 'P', true},
      {"disabled", true, false, 'P', false},
      {"hidden", false, true, 'P', false},
      {"other key", false, false, 'Q', false},
  };
  // Each case builds a fresh fixture, so focus, queue and sounds start empty.
  for (const Case& c : cases) {
    ButtonFixture f;
    engine::AdvancedButton* b = f.Button();
    b->SetHotKey('P');
    b->SetFocus();
    b->SetOwnEvent(22, 0, nullptr);
    if (c.disabled) b->Enable(0);
    if (c.hidden) b->Hide();
    // Discards messages queued during setup so only the key press is counted.
    f.Queued();
    f.input->OnKeyDown(c.key, 1, 0);
    // A click queues exactly one message and plays exactly one sound; every other case must leave
    // both empty.
    EXPECT_EQ(f.Queued().size(), c.clicks ? 1u : 0u) << c.name;
    EXPECT_EQ(f.host.sound.played.size(), c.clicks ? 1u : 0u) << c.name;
  }
}

TEST(AdvancedButton, RedrawDrawsBackgroundBorderAndLabel) {
  ButtonFixture f;
  engine::AdvancedButton* b = f.Button();
  controls_test::FakePlane& plane = f.host.planes[b->PlaneId()];
  b->SetTransparentColor(5);
  b->SetBackColor(0x112233, 0);
  b->SetBorderColor(0, 0);
  plane.ops.clear();
  b->FitText("OK", 1, 1, 1, 0);
  // 0x112233 is 1122867 in decimal.
  EXPECT_EQ(plane.Ops(), "key 5; clear; back 1122867; border 0; text 3,4 OK");
  b->SetBackImage({9, 0, 0, 30, 30}, 0, 0.5, 0);
  // kNoColor, unlike the 0 used above, leaves the border op out of the next redraw.
  b->SetBorderColor(engine::kNoColor, 0);
  plane.ops.clear();
  // Sending BUTTON_REDRAW redraws as FitText did, with the back image in place of the back colour.
  engine::EngineMessage redraw{engine::BUTTON_REDRAW, nullptr, 0};
  b->OnMessage(&redraw);
  EXPECT_EQ(plane.Ops(), "key 5; clear; image 9 0,0 0x0 a0.5; text 3,4 OK");
}

TEST(AdvancedButton, LabelIsCutWithoutSplittingADoubleByteCharacter) {
  ButtonFixture f;
  engine::AdvancedButton* b = f.Button();
  std::string text(254, 'a');
  // 254 ASCII bytes put the first two-byte character at bytes 255 and 256; its trail byte would
  // pass the limit, so the whole character is dropped and 254 bytes remain.
  text += "\xB0\xA1\xB0\xA1";  // two GBK characters across the 255-byte limit
  b->SetText(0, 0, text.c_str(), 0);
  EXPECT_EQ(std::strlen(b->Fields().text), 254u);
}

TEST(AdvancedButton, SavedStateRestoresValuesButNotOwnedPointers) {
  ButtonFixture f;
  engine::AdvancedButton* a = f.Button(50, 50, 901);
  engine::AdvancedButton* b = f.Button(150, 50, 902);
  a->SetText(1, 2, "first", 0);
  a->SetBackColor(77, 0);
  const std::uint8_t mine[4] = {1, 2, 3, 4};
  b->SetUserData(mine, 4);
  // The block is sized to the button's field struct, which SAVE fills and RESTORE reads.
  std::vector<std::uint8_t> block(sizeof(engine::AdvancedButtonFields));
  engine::EngineMessage save{engine::BUTTON_SAVE, block.data(), 0};
  EXPECT_EQ(a->OnMessage(&save), 0);
  engine::EngineMessage restore{engine::BUTTON_RESTORE, block.data(), 0};
  // B takes A's text, back colour and click code but keeps its own user data, which GET_USER_DATA
  // copies out.
  EXPECT_EQ(b->OnMessage(&restore), 0);
  EXPECT_STREQ(b->Fields().text, "first");
  EXPECT_EQ(b->Fields().backColor, 77u);
  EXPECT_EQ(b->Fields().click.code, 901u);
  std::uint8_t out[4] = {};
  engine::EngineMessage get{engine::BUTTON_GET_USER_DATA, out, 0};
  EXPECT_EQ(b->OnMessage(&get), 0);
  EXPECT_EQ(std::memcmp(out, mine, 4), 0);
}

TEST(PopupButton, ClickDeletesThePopupOrOnlyItself) {
  // With auto close the click deletes the popup parent as well; without it only the button and its
  // control go.
  for (bool autoClose : {true, false}) {
    ButtonFixture f;
    engine::Entity* popup = f.host.CreatePlane(4, 100, 100, 200, 100, 0, "popup");
    const std::uint32_t popupId = popup->GetId();
    auto* b = Register(f.kernel, new engine::PopupButton(f.host));
    b->Create(0, 910, nullptr, 100, 120, 36, 24, 1);
    b->SetAutoClose(autoClose);
    const std::uint32_t buttonId = b->PlaneId(), control = b->GetControlId();
    f.kernel.AttachChildById(popupId, buttonId, 0x1802F);
    f.hits.order.push_back(buttonId);
    // Hover first so the press and release land on the button.
    f.input->OnMouseMove(100, 120, 0);
    f.input->OnLButtonDown(0, 0, 0);
    f.input->OnLButtonUp(0, 0, 0);
    EXPECT_EQ(f.Queued(), std::vector<std::uint32_t>{910});
    EXPECT_EQ(f.kernel.FindEntity(buttonId), nullptr);
    EXPECT_EQ(f.kernel.FindControl(control), nullptr);
    EXPECT_EQ(f.kernel.FindEntity(popupId) == nullptr, autoClose);
  }
}

TEST(AdvancedButton, ClickDataIsNeverFreedByDelivery) {
  ButtonFixture f;
  // Create pins the data, so neither delivered message frees it.
  void* data = engine::NewMessageData(8);
  auto* b = Register(f.kernel, new engine::AdvancedButton(f.host));
  b->Create(0, 920, data, 50, 50, 40, 20, 1);
  // Two deliveries of message 8 queue two clicks that carry the same data pointer.
  engine::EngineMessage click{8, nullptr, 0};
  b->OnMessage(&click);
  b->OnMessage(&click);
  engine::EngineMessage m = f.kernel.PopMessage();
  EXPECT_EQ(m.data, data);
  f.kernel.FreeDeliveredData(m.data);
  f.kernel.FreeDeliveredData(f.kernel.PopMessage().data);  // pinned: both leave it alone
  b->Destroy();
  engine::FreeMessageData(data);  // the creator's to free
}

}  // namespace

namespace {

TEST(ImageButton, FramesFollowStatesAndSoundsAreResourcesOrFiles) {
  ButtonFixture f;
  auto* b = Register(f.kernel, new engine::ImageButton(f.host));
  // The third sound is an empty value, which SoundValueKinds shows plays nothing.
  ASSERT_EQ(b->Create("btn.pps", 930, nullptr, 0), 1);
  ScriptValue never;
  b->SetSounds(ScriptValue::Text("29011"), ScriptValue::Text("hover.wav"), never);
  engine::Entity* image = f.kernel.FindEntity(b->ImageEntityId());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(f.kernel.FindEntity(b->LabelPlaneId())->GetParent(), image);
  // The image is moved and committed before it joins the hit list, so the pointer at 50,50 finds
  // it.
  image->MoveTo(50, 50);
  image->Commit();
  f.hits.order.push_back(image->GetId());
  std::vector<int> frames;
  auto frame = [&] { frames.push_back(f.host.frames[image->GetId()].frame); };
  f.input->OnMouseMove(50, 50, 0), frame();
  f.input->OnLButtonDown(0, 0, 0), frame();
  f.input->OnLButtonUp(0, 0, 0), frame();
  f.input->OnMouseMove(300, 300, 0), frame();
  b->Enable(0), frame();
  b->Enable(1), frame();
  // Frame 1 hovered, 2 pressed, 1 released while hovered, 0 normal, 3 disabled, 0 enabled again.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 1, 0, 3, 0}));
  // Numeric text plays a sound resource, other text a file.
  EXPECT_EQ(f.host.sound.played, (std::vector<std::string>{"file:hover.wav", "sound:29011"}));
  EXPECT_EQ(f.Queued(), std::vector<std::uint32_t>{930});
}

TEST(ImageButton, SoundValueKinds) {
  struct Case {
    ScriptValue value;
    const char* played;
  };
  // Text that reads as a whole integer, with an optional sign, plays that resource; 0 and empty
  // play nothing; anything else, even 1.5, is a file name.
  const Case cases[] = {
      {ScriptValue(), ""},
      {ScriptValue::Text("29011"), "sound:29011"},
      {ScriptValue::FromInt(29012), "sound:29012"},
      {ScriptValue::Text("+7"), "sound:7"},
      {ScriptValue::Text("0"), ""},
      {ScriptValue::Text(""), ""},  // empty text counts as the number 0
      {ScriptValue::Text("ding.wav"), "file:ding.wav"},
      {ScriptValue::Text("1.5"), "file:1.5"},
  };
  for (const Case& c : cases) {
    ButtonFixture f;
    engine::ImageButton b(f.host);
    b.PlaySoundValue(c.value);
    EXPECT_EQ(f.host.sound.played.empty() ? "" : f.host.sound.played[0], c.played) << c.value.GetText();
  }
}

}  // namespace
