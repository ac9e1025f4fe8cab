// Reads the input as a program of canvas operations (entries added, moved, turned,
// resized, hidden, faded and removed, hit tests, captures, dirty rectangles, view moves
// and frames) with coordinates anywhere in the 32-bit range; the sanitizers watch every
// read and write.
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "engine/canvas.h"
#include "tests/engine/canvas_fakes.h"
#include "tests/engine/fuzz/fuzz_reader.h"

// Each input runs on a fresh canvas over a 64x48 memory target. Every pass of the loop counts as
// one tick, so `now` grows by one per operation and each Render call gets a later time than the
// one before.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine;
  engine_test::FakeImages images;
  engine_test::FakeContentReader reader;
  engine_test::OwnedImage picture(6, 5, 0x80FF8040, 2);
  images.images[1] = &picture.record;
  // There are three contents: the 6x5 image, the same image with an extra argument of 1, and a
  // one-color 4x4 plane set up below. Each new entry picks one of them by a byte modulo 3.
  engine_test::FakeContent contents[3] = {engine_test::ImageContent(1, 6, 5), engine_test::ImageContent(1, 6, 5, 1)};
  std::vector<std::uint32_t> plane(4 * 4, 0xFF00FF00);
  contents[2].view.kind = KIND_PLANE;
  contents[2].view.pixels = reinterpret_cast<const std::uint8_t*>(plane.data());
  contents[2].view.width = contents[2].view.height = 4;

  MemoryTarget target(64, 48, 32);
  Canvas canvas(&images, &reader, std::make_unique<MemoryBackBuffer>());
  canvas.InitScreen(&target, 64, 48);
  // A deque keeps every EntityGeometry at a fixed address while more are appended. The canvas and
  // `placed` both hold pointers to them.
  std::deque<EntityGeometry> geos;
  struct Placed {
    int layer;
    std::uint32_t node;
    EntityGeometry* g;
  };
  std::vector<Placed> placed;
  engine_test::FuzzReader in{data, size};
  for (std::uint32_t now = 1; in.n > 0; ++now) {
    const std::uint32_t op = in.Byte() % 10;
    // The target entry is picked before the operation is known. While nothing is placed, no byte
    // is read here and every operation becomes an add, so the first operation always adds an
    // entry.
    Placed* e = placed.empty() ? nullptr : &placed[in.Byte() % placed.size()];
    if (op == 0 || !e) {
      // Three bytes in four leave the angle at 0; otherwise the angle is a byte times 1.5, from 0
      // to 382.5 degrees.
      EntityGeometry g = engine_test::Geo(in.Number(), in.Number(), in.Number(), in.Number(), in.Number(),
                                          (in.Byte() & 3) ? 0 : in.Byte() * 1.5);
      if (in.Byte() & 1) g.flags |= GEO_PIXEL_HIT;
      if (in.Byte() & 1) {
        g.flags |= GEO_CLIP;
        g.clip = {in.Number(), in.Number(), in.Number(), in.Number()};
      }
      geos.push_back(g);
      const int layer = static_cast<int>(in.Byte() % 5);
      // Node ids are a byte plus one (1 to 256), so they can repeat within a layer. The fourth
      // argument is one of 0, 0.25, 0.5, 0.75 or 1.0.
      const auto node = canvas.AddEntry(layer, in.Byte() + 1, &geos.back(), (in.Byte() % 5) / 4.0, in.Byte() & 1,
                                        &contents[in.Byte() % 3]);
      canvas.SetEntryHitTest(layer, node, 1);
      placed.push_back({layer, node, &geos.back()});
      continue;
    }
    switch (op) {
      case 1:
        e->g->x = in.Number();
        e->g->y = in.Number();
        e->g->z = in.Number();
        canvas.UpdateEntryGeometry(e->layer, e->node, 2, 1.0, e->g);
        break;
      case 2:
        e->g->width = in.Number();
        e->g->height = in.Number();
        e->g->radius = 0;
        e->g->angle = in.Byte() * 7.0;
        canvas.UpdateEntryGeometry(e->layer, e->node, in.Byte() % 3, (in.Byte() % 5) / 4.0, e->g);
        break;
      case 3:
        canvas.UpdateEntry(e->layer, e->node, in.Byte() % 3, (in.Byte() % 5) / 4.0);
        break;
      case 4:
        // The removed entry stays in `placed`, so later operations can reach a node the canvas no
        // longer holds.
        canvas.RemoveEntry(e->layer, e->node);
        break;
      case 5:
        canvas.HitTest(in.Number(), in.Number());
        break;
      case 6:
        if (in.Byte() & 1) {
          canvas.SetCapture(e->node);
        } else {
          canvas.ReleaseCapture(e->node);
        }
        canvas.GetCaptureEntity();
        break;
      case 7:
        canvas.AddDirtyRect(in.Number(), in.Number(), in.Number(), in.Number());
        break;
      case 8:
        canvas.MoveView(in.Number(), in.Number());
        break;
      default:
        canvas.Render(now, &target);
        break;
    }
  }
  // A final Render at time 0 runs after the program, which is earlier than any frame time used
  // above.
  canvas.Render(0, &target);
  return 0;
}
