// A plane keys only what a draw touched. Random sequences of fills, pixels, texts, images,
// resizes and direct writes run on two planes: one as it is, one keyed whole after every
// text and image draw (what every draw did before). Every pixel and alpha must agree after
// every step.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/kinds/plane.h"
#include "tests/engine/canvas_fakes.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/richtext/fake_glyphs.h"

namespace {

using namespace engine;

// Writes a box of its text color per character and cannot tell where it wrote.
class BoxRenderer : public TextRenderer {
 public:
  TextStyleRecord style;
  void GetStyle(TextStyleRecord& out) override { out = style; }
  void SetStyle(const TextStyleRecord& s) override { style = s; }
  void SetFont(int size, int, const char*, int, int) override { style.size = size; }
  std::uint32_t SetColor(std::uint32_t color) override { return style.color = color; }
  void Draw(std::uint8_t* pixels, int width, int height, int x, int y, const char* text, int) override {
    const int n = static_cast<int>(std::strlen(text));
    for (int py = y; py < y + 3; ++py)
      for (int px = x; px < x + 2 * n; ++px) {
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        std::uint8_t* p = pixels + (std::size_t(py) * width + px) * 4;
        p[0] = static_cast<std::uint8_t>(style.color >> 16), p[1] = static_cast<std::uint8_t>(style.color >> 8);
        p[2] = static_cast<std::uint8_t>(style.color), p[3] = 255;
      }
  }
  void MeasureText(int, int, const char* text, int* width, int* height) override {
    *width = 2 * static_cast<int>(std::strlen(text));
    *height = 3;
  }
};

// Colors that matter to the key: the key itself, colors whose red, green and blue are the
// key's but whose high byte is not (opaque key-colored pixels), black, white, others.
constexpr std::uint32_t kColors[] = {kNoColor, 0x01FF00FF, 0xFFFF00FF, 0, 0xFFFFFF, 0x336699, 0xFE00FF};

struct Images {
  engine_test::FakeImages source;
  engine_test::OwnedImage alpha{5, 4, 0x80FF00FF};  // half-transparent key color
  engine_test::OwnedImage opaque{6, 3, 0xFF102030};
  engine_test::OwnedImage indexed{4, 4, 0};
  std::vector<std::uint8_t> palette = std::vector<std::uint8_t>(256 * 3, 0);
  Images() {
    alpha.SetPixel(1, 1, 0xFFFF00FF);  // opaque key color
    alpha.SetPixel(2, 2, 0xFF00FF00);
    alpha.SetPixel(3, 0, 0);
    opaque.SetPixel(0, 0, 0xFFFF00FF);
    opaque.record.flags = 0;               // copied rows
    palette[3] = 0xFF, palette[5] = 0xFF;  // entry 1: the key color
    palette[6] = 0x20;                     // entry 2
    indexed.record.flags = IMG_INLINE_PALETTE | IMG_KEYED;
    indexed.record.palette = palette.data();
    indexed.record.colorKey = 2;
    for (std::size_t i = 0; i < 16; ++i) indexed.pixels[i] = static_cast<std::uint8_t>(i % 3);
    indexed.record.dataSize = 16;
    source.images[1] = &alpha.record;
    source.images[2] = &opaque.record;
    source.images[3] = &indexed.record;
  }
};

class PlaneKeyingTest : public ::testing::Test, public engine_test::KernelFixture {
 protected:
  Images images;
  FakeGlyphLog glyphLog;
  RichTextRenderer rich{std::make_unique<FakeGlyphSource>(glyphLog)};
  BoxRenderer boxes;
  Plane* drawn = nullptr;      // keys what it touched
  Plane* reference = nullptr;  // keyed whole after each draw

  void SetUp() override {
    InstallKindReleases(kernel);
    drawn = MakePlane();
    reference = MakePlane();
  }
  void TearDown() override {
    for (Plane* p : {drawn, reference})
      if (!p->HasContent()) delete p;
  }
  Plane* MakePlane() {
    Entity* entity = kernel.CreateEntity(KIND_PLANE, 40, 40, 0, 0, 0, 1, 1, 1.0);
    return new Plane(*entity, &images.source);
  }

  // One random operation on both planes; true when it was a text or image draw.
  bool RandomStep(std::mt19937& rng, std::string& what) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto color = [&] { return kColors[pick(static_cast<int>(std::size(kColors)))]; };
    const int w = drawn->Data().width, h = drawn->Data().height;
    const int op = pick(12), x = pick(w + 8) - 4, y = pick(h + 8) - 4;
    const std::uint32_t c1 = color(), c2 = color();
    const int newWidth = w + pick(5) - 2, newHeight = h + pick(5) - 2, fontSize = 6 + pick(8);
    const double angles[] = {0, 0, 30, 90}, alphas[] = {1.0, 0.5};
    const ImageRegion region{static_cast<std::uint32_t>(1 + pick(3)), 0, 0, 4, 3, nullptr};
    const int imageWidth = pick(9), imageHeight = pick(9);
    const double angle = angles[pick(4)], alpha = alphas[pick(2)];
    const std::uint32_t fade = pick(2) ? kNoColor : 0x00FF00;
    what = "op " + std::to_string(op) + " at " + std::to_string(x) + "," + std::to_string(y);
    bool draw = op >= 6 && op <= 8;  // a picture missing the plane draws and keys nothing
    for (Plane* p : {drawn, reference}) {
      switch (op) {
        case 0:
          p->SetBackColor(c1);
          break;
        case 1:
          p->SetPixel(x, y, c1);
          break;
        case 2:
          p->DrawBorder(c1);
          break;
        case 3:
          p->ReplaceColor(c1, c2);
          break;
        case 4:
          p->ResizeBuffer(newWidth, newHeight);
          break;
        case 5:  // a direct write, keyed by the next draw
          if (std::uint8_t* pixels = p->GetPixels(); pixels && x >= 0 && y >= 0 && x < w && y < h)
            std::memcpy(pixels + (std::size_t(y) * w + x) * 4, "\xFF\x00\xFF\xFF", 4);
          break;
        case 6:
        case 7:
          p->AttachRenderer(op == 6 ? static_cast<TextRenderer*>(&rich) : &boxes, 0);
          p->SetTextColor(c1);
          p->SetFont(fontSize, 400, "宋体");
          p->DrawText(x, y, op == 6 ? "A<color=16711935>B<break>CD" : "xyz");
          break;
        case 8:
          p->AttachRenderer(&boxes, 0);
          p->FitToText("abcdefg");
          break;
        default:
          draw = p->DrawImage(x, y, region, imageWidth, imageHeight, angle, alpha, fade);
          break;
      }
    }
    if (draw) reference->ApplyColorKey();
    return draw;
  }
};

TEST_F(PlaneKeyingTest, KeyingWhatADrawTouchedEqualsKeyingTheWholePlane) {
  std::mt19937 seeds(20261215u);
  int draws = 0;
  for (int sequence = 0; sequence < 60; ++sequence) {
    const int width = 1 + static_cast<int>(seeds() % 40), height = 1 + static_cast<int>(seeds() % 30);
    const std::uint32_t back = kColors[seeds() % std::size(kColors)];
    drawn->Create(width, height, 0, back);
    reference->Create(width, height, 0, back);
    for (int step = 0; step < 80; ++step) {
      std::mt19937 rng(seeds());
      std::string what;
      draws += RandomStep(rng, what);
      ASSERT_EQ(drawn->Data().width, reference->Data().width) << what;
      ASSERT_EQ(drawn->Data().height, reference->Data().height) << what;
      ASSERT_EQ(drawn->Data().pixels, reference->Data().pixels)
          << "sequence " << sequence << " step " << step << ": " << what;
    }
  }
  EXPECT_GT(draws, 1000);
}

}  // namespace
