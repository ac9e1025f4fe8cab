// Reads the input as a program of plane operations (create, resize, pixels, borders,
// color replacement, images drawn anywhere at any size and angle) with sizes and
// coordinates anywhere in the 32-bit range; the sanitizers watch every read and write.
#include <cstdint>
#include <cstring>

#include "engine/kinds/plane.h"
#include "tests/engine/canvas_fakes.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/fuzz/fuzz_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine;
  engine_test::KernelFixture f;
  InstallKindReleases(f.kernel);
  engine_test::FakeImages images;
  engine_test::OwnedImage picture(7, 5, 0x80FF8040, 2);
  images.images[1] = &picture.record;
  Entity* entity = f.kernel.CreateEntity(KIND_PLANE, 0, 0, 0, 0, 0, 1, 1, 1.0);
  auto* plane = new Plane(*entity, &images);
  engine_test::FuzzReader r{data, size};
  for (int op = 0; r.n > 0 && op < 64; ++op) {
    switch (r.Byte() % 8) {
      case 0:
        plane->Create(r.Number(), r.Number(), 0, static_cast<std::uint32_t>(r.Word()));
        break;
      case 1:
        plane->ResizeBuffer(r.Number(), r.Number());
        break;
      case 2:
        plane->SetPixel(r.Number(), r.Number(), static_cast<std::uint32_t>(r.Word()));
        break;
      case 3:
        plane->DrawBorder(static_cast<std::uint32_t>(r.Word()));
        break;
      case 4:
        plane->ReplaceColor(static_cast<std::uint32_t>(r.Word()), static_cast<std::uint32_t>(r.Word()));
        break;
      case 5: {
        const ImageRegion region{1, r.Number(), r.Number(), r.Number(), r.Number(), nullptr};
        const int x = r.Number(), y = r.Number(), w = r.Number(), h = r.Number();
        plane->DrawImage(x, y, region, w, h, static_cast<double>(r.Number()), (r.Byte() % 101) / 100.0, kNoColor);
        break;
      }
      case 6:
        plane->SetBackColor(static_cast<std::uint32_t>(r.Word()));
        break;
      default:
        plane->ApplyColorKey();
        break;
    }
  }
  if (!plane->HasContent()) delete plane;
  return 0;
}
