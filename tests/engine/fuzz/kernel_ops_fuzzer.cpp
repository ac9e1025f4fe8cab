// Reads the input as a program of kernel operations (entities, links, controls,
// requests, deletions, ticks) and checks that nothing breaks the registry's links.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/apply_steps.h"
#include "engine/game_kernel.h"
#include "engine/message_pump.h"
#include "tests/engine/engine_fakes.h"

namespace {

// Accepts every scene command with 1, so the pump runs without a real scene.
class Scene : public engine::SceneCommandSink {
 public:
  int OnCommand(std::uint32_t, void*, std::uint32_t) override { return 1; }
};

struct Reader {
  const std::uint8_t* p;
  std::size_t n;
  // Past the end of the input, every read gives 0 and consumes nothing, so the loop below ends.
  std::uint32_t Next() { return n ? (--n, *p++) : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine;
  engine_test::KernelFixture f;
  Scene scene;
  MessagePump pump(f.kernel, scene);
  Reader in{data, size};
  // Ids run from 0 to one past the last entity, so missing ids occur next to live ones. For
  // example, after three entities the modulo is 5, giving 0 to 4, and 0 and 4 name nothing.
  auto id = [&] { return in.Next() % (f.kernel.LastEntityId() + 2); };
  while (in.n) {
    switch (in.Next() % 10) {
      case 0:
        f.Placed(static_cast<int>(in.Next()), static_cast<int>(in.Next()), 8, 8, in.Next() % 5);
        break;
      case 1:
        // The link flags come from two bytes joined into a 16-bit value.
        f.kernel.AttachChildById(id(), id(), in.Next() << 8 | in.Next());
        break;
      case 2:
        f.kernel.DetachChildEntity(id(), id());
        break;
      case 3:
        f.kernel.DeleteEntity(id());
        break;
      case 4: {
        // Only bits 0x80, 0x20 and 0x10 of the byte reach the control's flags.
        ControlRecord* c = f.kernel.CreateControl(id(), in.Next() & 0xB0);
        if (c) c->SetEvent(in.Next() % 32, in.Next(), 0, nullptr);
        break;
      }
      case 5:
        f.kernel.DeleteControl(in.Next() % (f.kernel.LastControlId() + 2));
        break;
      case 6: {
        static const StepFn steps[] = {MoveStep, FadeStep, ResizeStep, StepDoneAtOnce};
        ApplyParams p = InitApplyParams(f.clock, in.Next() % 40, in.Next(), nullptr, 0);
        // Words 4 through 10 of the apply parameters get values from -100 to 155.
        for (int w = 4; w <= 10; ++w) p.Word(w) = static_cast<std::int32_t>(in.Next()) - 100;
        f.kernel.CreateApply(id(), p, steps[in.Next() % 4], in.Next() % 3, in.Next() & 1, 0,
                             static_cast<std::int32_t>(in.Next() % 10));
        break;
      }
      case 7:
        f.kernel.CancelEntityApplies(id(), static_cast<std::int32_t>(in.Next() % 10), static_cast<int>(in.Next() % 3));
        break;
      case 8: {
        Entity* e = f.kernel.FindEntity(id());
        if (e) {
          e->MoveBy(static_cast<int>(in.Next()) - 128, 1);
          e->RotateBy(in.Next());
          e->Hide();
          e->Show();
          e->Commit();
        }
        break;
      }
      default:
        // The tick moves forward by up to 255, then queued messages are pumped before the applies
        // step.
        f.source.tick += in.Next();
        pump.PumpMessages();
        f.kernel.StepApplies();
    }
  }
  // For every live entity, the check requires that it is not its own ancestor and that each child
  // link names a registered child whose parent is this entity.
  for (std::uint32_t i = 1; i <= f.kernel.LastEntityId(); ++i) {
    Entity* e = f.kernel.FindEntity(i);
    if (!e) continue;
    if (e->IsAncestorOf(e)) std::abort();
    for (const ChildLink& l : e->Links())
      if (f.kernel.FindEntity(l.childId) != l.child || l.child->GetParent() != e) std::abort();
  }
  // The pump runs once more after the kernel is cleared.
  f.kernel.Clear();
  pump.PumpMessages();
  return 0;
}
