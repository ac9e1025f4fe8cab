// Property: whatever entries are added, moved, hidden, faded or removed, rendering only
// the dirty rectangles leaves the target exactly as a full redraw of every frame does, over
// a plain color or a cached picture, on 32-bit and 16-bit displays.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <cstring>

#include "engine/canvas.h"
#include "tests/engine/canvas_fakes.h"

namespace {

using engine::Canvas;
using engine::EntityGeometry;
using engine::MemoryTarget;
using engine_test::FakeContent;
using engine_test::OwnedImage;

// The background under the entries and the display depth.
struct Backdrop {
  // Selects the 12 × 12 region of image 1, kept cached, as the background instead of the plain
  // color alone.
  bool cachedPicture;
  // Depth of the memory target: 32 or 16 bits in the instantiated cases.
  int bitsPerPixel;
};

// One canvas and the geometry blocks of its entities.
struct Side {
  // Each side owns its own canvas, back buffer and target, sharing only images and reader. full
  // switches on full-screen redraw, the reference the dirty side must match.
  Side(engine::ImageSource* images, engine::ContentReader* reader, int w, int h, bool full, Backdrop backdrop)
      : canvas(images, reader, std::make_unique<engine::MemoryBackBuffer>()), target(w, h, backdrop.bitsPerPixel) {
    canvas.InitScreen(&target, w, h);
    canvas.SetBackgroundColor(0x00406080);
    if (backdrop.cachedPicture) canvas.SetBackgroundImage(1, 0, 0, 12, 12, engine::BG_KEEP_CACHE);
    canvas.SetFullScreenRedraw(full ? 1 : 0);
  }
  Canvas canvas;
  MemoryTarget target;
  // The canvas keeps pointers into this container, and push_back on a deque never moves existing
  // elements.
  std::deque<EntityGeometry> geos;  // stable addresses
};

// Compares the two targets pixel by pixel, using the bytes per pixel of the depth. Returns the
// first differing pixel's coordinates and byte values, or an empty string when they match.
std::string FirstDifference(const MemoryTarget& a, const MemoryTarget& b) {
  const std::size_t n = engine::DisplayBytesPerPixel(a.bitsPerPixel);
  auto bytes = [n](const MemoryTarget& t, std::size_t i) {
    std::string text;
    for (std::size_t k = 0; k < n; ++k) text += (k ? "," : "") + std::to_string(t.bits[i + k]);
    return text;
  };
  for (std::size_t i = 0; i < a.bits.size(); i += n) {
    if (std::memcmp(&a.bits[i], &b.bits[i], n) != 0) {
      const std::size_t p = i / n;
      return "pixel (" + std::to_string(p % a.width) + ", " + std::to_string(p / a.width) + ") " + bytes(a, i) +
             " vs " + bytes(b, i);
    }
  }
  return "";
}

// The test's record of one entry: its layer, the node AddEntry returned, its index into both geos
// containers, and its current shown and alpha, which updates must send again.
struct Live {
  int layer;
  std::uint32_t node;
  std::size_t geo;
  int shown;
  double alpha;
};

class DirtyEqualsFull : public ::testing::TestWithParam<std::tuple<unsigned, Backdrop>> {
 protected:
  DirtyEqualsFull() {
    // A gradient picture with see-through and half-transparent pixels, an opaque one,
    // and a plane.
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) soft.SetPixel(x, y, (std::uint32_t((x * 21) & 0xFF) << 24) | (y * 20) << 8 | 0x30);
    images.images[1] = &soft.record;
    images.images[2] = &solid.record;
    contents[0] = engine_test::ImageContent(1, 12, 12);
    contents[1] = engine_test::ImageContent(2, 7, 9);
    planePixels.assign(5 * 5, 0x80C0FF40);
    contents[2].view.kind = engine::KIND_PLANE;
    contents[2].view.pixels = reinterpret_cast<const std::uint8_t*>(planePixels.data());
    contents[2].view.width = contents[2].view.height = 5;
  }

  engine_test::FakeImages images;
  engine_test::FakeContentReader reader;
  OwnedImage soft{12, 12, 0};
  OwnedImage solid{7, 9, 0xFF2040A0};
  std::vector<std::uint32_t> planePixels;
  FakeContent contents[3];
};

TEST_P(DirtyEqualsFull, RandomSequences) {
  constexpr int kW = 97, kH = 61;  // odd sizes on purpose
  const unsigned seed = std::get<0>(GetParam());
  const Backdrop backdrop = std::get<1>(GetParam());
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Side dirty(&images, &reader, kW, kH, false, backdrop), full(&images, &reader, kW, kH, true, backdrop);
  std::vector<Live> live;
  const double alphas[] = {0.0, 0.3, 0.5, 1.0};

  for (int step = 0; step < 400; ++step) {
    // With no live entries the step must add one; otherwise 0–2 add, 3–4 move (4 also resizes and
    // changes z), 5 toggles visibility, 6 changes alpha, 7 removes, 8 marks a dirty rectangle, and
    // 9 only renders.
    const int op = live.empty() ? 0 : pick(0, 9);
    if (op <= 2) {  // add
      EntityGeometry g = engine_test::Geo(pick(-10, kW + 10), pick(-10, kH + 10), pick(1, 30), pick(1, 30), pick(-2, 3),
                                          pick(0, 4) == 0 ? pick(1, 359) : 0);
      // About three adds in four are shown, since only a draw of 0 hides the entry.
      const int layer = pick(1, 4), shown = pick(0, 3) != 0;
      const double alpha = alphas[pick(0, 3)];
      void* content = &contents[pick(0, 2)];
      dirty.geos.push_back(g);
      full.geos.push_back(g);
      // step + 1 gives each entity a distinct, nonzero id.
      const auto id = static_cast<std::uint32_t>(step + 1);
      const auto node = dirty.canvas.AddEntry(layer, id, &dirty.geos.back(), alpha, shown, content);
      // Both canvases must hand out the same node, or later updates through Live would address
      // different entries.
      ASSERT_EQ(node, full.canvas.AddEntry(layer, id, &full.geos.back(), alpha, shown, content));
      live.push_back({layer, node, dirty.geos.size() - 1, shown, alpha});
      continue;
    }
    const std::size_t which = static_cast<std::size_t>(pick(0, int(live.size()) - 1));
    Live& e = live[which];
    // All random values are drawn once, before the loop over sides, so both sides get the same
    // values and the generator advances the same way whatever op was chosen.
    const int dx = pick(-15, 15), dy = pick(-15, 15), w = pick(1, 30), h = pick(1, 30), z = pick(-2, 3);
    for (Side* side : {&dirty, &full}) {
      EntityGeometry& g = side->geos[e.geo];
      if (op <= 4) {  // move, sometimes resize or change z
        g.x += dx;
        g.y += dy;
        if (op == 4) {
          g.width = w;
          g.height = h;
          g.radius = engine::BoundingRadius(w, h);
          g.z = z;
        }
        side->canvas.UpdateEntryGeometry(e.layer, e.node, e.shown, e.alpha, &g);
      } else if (op == 5) {
        side->canvas.UpdateEntry(e.layer, e.node, 1 - e.shown, e.alpha);
      } else if (op == 6) {
        side->canvas.UpdateEntry(e.layer, e.node, e.shown, alphas[(step / 2) % 4]);
      } else if (op == 7) {
        side->canvas.RemoveEntry(e.layer, e.node);
      } else if (op == 8) {
        // The dirty rectangle goes to both sides; full redraw must make it irrelevant.
        side->canvas.AddDirtyRect(step % kW, step % kH, step % kW + 7, step % kH + 3);
      }
    }
    if (op == 5) e.shown = 1 - e.shown;
    if (op == 6) e.alpha = alphas[(step / 2) % 4];
    // Only the Live record is erased; its geometry stays in geos, so the stored indices of later
    // entries remain valid.
    if (op == 7) live.erase(live.begin() + static_cast<std::ptrdiff_t>(which));
    if (op == 9 || step % 5 == 0) {
      // Renders happen every fifth step and on op 9. Their return values must agree as well as
      // their pixels.
      ASSERT_EQ(dirty.canvas.Render(step, &dirty.target), full.canvas.Render(step, &full.target));
      ASSERT_EQ(FirstDifference(dirty.target, full.target), "") << "seed " << seed << " step " << step;
    }
  }
}

// 6 seeds times 4 backdrops give 24 runs.
INSTANTIATE_TEST_SUITE_P(Seeds, DirtyEqualsFull,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 17u, 2026u, 90210u),
                                            ::testing::Values(Backdrop{false, 32}, Backdrop{true, 32},
                                                              Backdrop{false, 16}, Backdrop{true, 16})));

}  // namespace
