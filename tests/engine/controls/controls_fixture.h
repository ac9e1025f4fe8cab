// A kernel with an input control over a rectangle hit test, and controls whose logic
// objects record the messages they receive as "<name><code>" into one shared trace.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/controls/control_base.h"
#include "engine/controls/input_control.h"
#include "tests/engine/engine_fakes.h"

namespace controls_test {

// The topmost visible hit-testable entity whose rectangle holds the point.
class RectHitTest : public engine::PointerHitTest {
 public:
  explicit RectHitTest(engine::GameKernel& kernel) : kernel_(kernel) {}
  std::vector<std::uint32_t> order;  // bottom to top
  std::uint32_t HitTest(int x, int y) override {
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      engine::Entity* e = kernel_.FindEntity(*it);
      if (e && e->IsVisible() && e->IsHitTestable() && e->GetLeft() <= x && x < e->GetRight() && e->GetTop() <= y &&
          y < e->GetBottom())
        return *it;
    }
    return 0;
  }

 private:
  engine::GameKernel& kernel_;
};

class Recorder : public engine::ControlBase {
 public:
  Recorder(std::string name, std::vector<std::string>* trace) : name_(std::move(name)), trace_(trace) {}
  int OnMessage(engine::EngineMessage* m) override {
    trace_->push_back(name_ + std::to_string(m->code));
    if (m->data && m->code != 69 && m->code != 70) lastData.assign(static_cast<char*>(m->data), 120);
    return 1;
  }
  std::string lastData;

 private:
  std::string name_;
  std::vector<std::string>* trace_;
};

struct ControlsFixture : engine_test::KernelFixture {
  RectHitTest hits{kernel};
  std::vector<std::string> trace;
  engine::InputControl* input = nullptr;
  Recorder* own = nullptr;

  ControlsFixture() {
    input = new engine::InputControl(hits, nullptr);
    engine::ControlRecord* record = kernel.AttachObject(input);
    kernel.SetRootControl(record->controlId);
    own = Adopt(new Recorder("own", &trace), kernel.NewControl());
  }

  Recorder* Adopt(Recorder* r, engine::ControlRecord* record) {
    kernel.RegisterObject(r);
    r->SetKernel(&kernel);
    record->logic = r;
    r->SetOwnControl(record);
    return r;
  }

  // A control on a w x h entity centred at (x, y), its listed slots delivered to itself.
  Recorder* AddControl(const std::string& name, int x, int y, int w, int h, const std::vector<int>& slots) {
    engine::Entity* e = Placed(x, y, w, h, 4);
    engine::ControlRecord* record = kernel.CreateControl(e->GetId(), engine::kControlBindFlags);
    Recorder* r = Adopt(new Recorder(name, &trace), record);
    for (int s : slots) r->SetOwnEvent(s, 0, nullptr);
    hits.order.push_back(e->GetId());
    return r;
  }

  // The input control's own slots, delivered to the "own" recorder.
  void SetOwnSlots(const std::vector<int>& slots) {
    for (int s : slots) input->OwnControl()->SetEvent(s, s, own->GetControlId(), nullptr);
  }

  std::string Trace() const {
    std::string out;
    for (const std::string& t : trace) out += (out.empty() ? "" : " ") + t;
    return out;
  }
};

}  // namespace controls_test
