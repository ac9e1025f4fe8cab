// Seeded random input over controls that react by moving, hiding, disabling, refocusing
// or deleting themselves (and popups whose buttons delete the popup) while events are
// being raised. Under the sanitizers this finds stale records, freed event data and
// pointers kept across a delivery.
#include <gtest/gtest.h>

#include <random>

#include "engine/controls/advanced_button.h"
#include "engine/controls/popup.h"
#include "tests/engine/controls/fake_host.h"

namespace {

using controls_test::FakeHost;

// Each message other than the enabled and disabled notices triggers one of eight random reactions;
// six and seven do nothing. The early return keeps the notices raised by Enable from starting
// another reaction.
class Restless : public engine::ControlBase {
 public:
  Restless(std::mt19937& random, int& alive) : random_(random), alive_(alive) { ++alive_; }
  // alive counts Restless objects that are still alive, so the test can top the field back up.
  ~Restless() override { --alive_; }
  int OnMessage(engine::EngineMessage* m) override {
    if (m->code == engine::EM_CONTROL_DISABLED || m->code == engine::EM_CONTROL_ENABLED) return 1;
    switch (random_() % 8) {
      case 0:
        MoveTo(static_cast<int>(random_() % 200), static_cast<int>(random_() % 200));
        break;
      case 1:
        Hide();
        break;
      case 2:
        Show();
        break;
      case 3:
        Enable(random_() % 2);
        break;
      case 4:
        SetFocus();
        break;
      case 5:
        Destroy();
        return 1;  // nothing of this object is touched afterwards
      default:
        break;
    }
    return 1;
  }

 private:
  // The test's own generator, held by reference, so the reactions are part of the seeded sequence
  // and a seed replays exactly.
  std::mt19937& random_;
  int& alive_;
};

struct Builder : engine::PopupBuilder {
  explicit Builder(engine::ControlHost& h) : host(h) {}
  engine::ControlHost& host;
  // Popups are built by the engine's default builder on the fake host.
  int BuildPopup(engine::PopupRequest& r) override { return engine::BuildDefaultPopup(host, r); }
};

TEST(InputStress, RandomInputOverSelfChangingControls) {
  int spawned = 0, clicks = 0;
  // Twenty seeds, each with a fresh fixture and host; spawned and clicks add up across all of
  // them.
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    controls_test::ControlsFixture f;
    FakeHost host(f);
    Builder builder(host);
    std::mt19937 random(seed);
    int alive = 0;
    // The input control's own slots go to "own" as well, so events are delivered both to it and to
    // the controls.
    f.SetOwnSlots({1, 2, 3, 4, 5, 8, 9, 10, 12, 21, 22});
    auto spawn = [&] {
      engine::Entity* e = f.Placed(static_cast<int>(random() % 200), static_cast<int>(random() % 200), 30, 30, 4);
      engine::ControlRecord* record = f.kernel.CreateControl(e->GetId(), engine::kControlBindFlags);
      auto* r = new Restless(random, alive);
      ++spawned;
      f.kernel.RegisterObject(r);
      r->SetKernel(&f.kernel);
      record->logic = r;
      r->SetOwnControl(record);
      // Each slot from 1 to 23 is bound with a chance of two in three.
      for (std::uint32_t slot = 1; slot < 24; ++slot)
        if (random() % 3) r->SetOwnEvent(slot, 0, nullptr);
      f.hits.order.push_back(e->GetId());
    };
    for (int i = 0; i < 6; ++i) spawn();
    for (int step = 0; step < 3000; ++step) {
      // Coordinates run from -10 to 209, so some moves land outside every control or on empty
      // space.
      const int x = static_cast<int>(random() % 220) - 10, y = static_cast<int>(random() % 220) - 10;
      // Fourteen choices: moves take three of them, and choice 13 spawns a control or refreshes.
      switch (random() % 14) {
        case 0:
        case 1:
        case 2:
          f.input->OnMouseMove(x, y, 0);
          break;
        case 3:
          f.input->OnLButtonDown(0, 0, 0);
          break;
        case 4:
          f.input->OnLButtonUp(0, 0, 0);
          break;
        case 5:
          f.input->OnRButtonDown(0, 0, 0);
          break;
        case 6:
          f.input->OnRButtonUp(0, 0, 0);
          break;
        case 7:
          random() % 2 ? f.input->OnMButtonDown(0, 0, 0) : f.input->OnMButtonUp(0, 0, 0);
          break;
        case 8:
          f.input->OnTick(0);
          break;
        case 9:
          random() % 2 ? f.input->OnKeyDown(65, 1, 0) : f.input->OnKeyUp(65, 1, 0);
          break;
        case 10:
          f.input->OnMouseWheel(0, 0, random() % 2 ? 120 : -120, 0);
          break;
        case 11:
          f.input->ReleasePointer();
          break;
        case 12:
          // A popup is shown on one pass in four through this choice; its child entities join the
          // hit order so its buttons can be clicked.
          if (random() % 4 == 0) {
            const std::uint32_t popup =
                engine::ShowPopup(host, builder, "hi", random() % 2 ? 9 : 1, 1000, x, y, 60, 40, 1, 2, 0);
            for (const engine::ChildLink& link : f.kernel.FindEntity(popup)->Links())
              f.hits.order.push_back(link.childId);
          }
          break;
        default:
          // New controls are spawned only while fewer than six are alive; Refresh runs in either
          // case.
          if (alive < 6) spawn();
          f.input->Refresh();
          break;
      }
      // Time moves on 40 per step, so ticks, fades and pauses all advance.
      f.StepAt(static_cast<std::uint32_t>(step) * 40);
      // Every queued message is popped and its data freed through the kernel.
      while (f.kernel.GetMessageCount()) {
        const engine::EngineMessage m = f.kernel.PopMessage();
        // Codes 1 and 2 are the popup buttons' codes passed to ShowPopup.
        clicks += m.code == 1 || m.code == 2;  // popup buttons
        f.kernel.FreeDeliveredData(m.data);
      }
      // The hovered control is either none or still present, unless its entity is gone as well.
      const engine::InputState& s = f.input->State();
      ASSERT_TRUE(s.hoveredControl == 0 || f.kernel.FindControl(s.hoveredControl) ||
                  !f.kernel.FindEntity(s.hoveredEntity))
          << "seed " << seed << " step " << step;
    }
  }
  EXPECT_GT(spawned, 20 * 6);  // controls did delete themselves during delivery
  EXPECT_GT(clicks, 0);        // and popups were clicked away
}

}  // namespace
