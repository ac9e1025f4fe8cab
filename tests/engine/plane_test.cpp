/*
 * Checks Plane, the pixel buffer behind a KIND_PLANE entity: creation and size limits, pixel
 * writes and the color key, resampling resizes, text drawn through an attached, temporary or
 * missing renderer, and stretched or rotated image draws. It also checks how a plane describes its
 * content and commits to the canvas. SetUp builds a fresh entity and Plane for each test. TearDown
 * deletes the Plane only while it has no content.
 */
#include "engine/kinds/plane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/canvas_fakes.h"
#include "tests/engine/engine_fakes.h"

namespace {

using namespace engine;

// A renderer that records what it was asked and writes one opaque pixel per character.
class FakeRenderer : public TextRenderer {
 public:
  // This is the renderer's own style, which DrawText must restore, as the closing "style 20" call
  // shows.
  TextStyleRecord style;
  std::vector<std::string> calls;
  int measuredWidth = 0, measuredHeight = 0;
  void GetStyle(TextStyleRecord& out) override { out = style; }
  void SetStyle(const TextStyleRecord& s) override {
    style = s;
    calls.push_back("style " + std::to_string(s.size));
  }
  void SetFont(int size, int, const char*, int, int) override { style.size = size; }
  std::uint32_t SetColor(std::uint32_t color) override { return style.color = color; }
  void Draw(std::uint8_t* pixels, int width, int height, int x, int y, const char* text, int) override {
    calls.push_back(std::string("draw ") + text);
    // Stops at the row end and below the last row, so long text never writes past the buffer.
    for (int i = 0; text[i] && x + i < width && y < height; ++i) {
      std::uint8_t* p = pixels + (std::size_t(y) * width + x + i) * 4;
      p[0] = p[1] = p[2] = 0x10;
      p[3] = 255;
    }
  }
  void MeasureText(int, int, const char*, int* width, int* height) override {
    *width = measuredWidth;
    *height = measuredHeight;
  }
};

class PlaneTest : public ::testing::Test, public engine_test::KernelFixture {
 protected:
  engine_test::FakeImages images;
  Entity* entity = nullptr;
  Plane* plane = nullptr;
  void SetUp() override {
    InstallKindReleases(kernel);
    entity = kernel.CreateEntity(KIND_PLANE, 40, 40, 0, 0, 0, 1, 1, 1.0);
    plane = new Plane(*entity, &images);
  }
  void TearDown() override {
    if (!plane->HasContent()) delete plane;
  }
  std::uint32_t Pixel(int x, int y) const { return plane->GetPixel(x, y); }
};

TEST_F(PlaneTest, BackgroundDecidesOpacityAndTheKeyIsTransparent) {
  ASSERT_EQ(plane->Create(4, 3, 0, 0x00336699), 1);
  EXPECT_EQ(Pixel(0, 0), 0xFF996633u);  // red in the color's low byte
  EXPECT_EQ(entity->GetWidth(), 4);
  EXPECT_EQ(Plane::Of(entity), plane);
  // With a kNoColor background every pixel becomes 0, fully transparent.
  plane->SetBackColor(kNoColor);
  EXPECT_EQ(Pixel(3, 2), 0u);
  plane->SetBackColor(0x000000FF);
  // A kNoColor pixel is stored as the key 0x00FF00FF with zero alpha.
  plane->SetPixel(1, 1, kNoColor);
  EXPECT_EQ(Pixel(1, 1), 0x00FF00FFu);
  EXPECT_EQ(plane->SetPixel(-1, 9, 0x00FF00), 0xFF00FF00u);  // out of range: nothing written
  // On the 4 x 3 plane, only pixels with x equal to 0 or 3, or y equal to 0 or 2, are border
  // pixels, so the keyed interior pixel (1, 1) is untouched.
  plane->DrawBorder(0x00FF0000);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {3, 0}, {0, 2}, {3, 2}, {2, 2}})
    EXPECT_EQ(Pixel(x, y), 0xFF0000FFu) << x << "," << y;
  EXPECT_EQ(Pixel(1, 1), 0x00FF00FFu);
  // Only pixels of the old color change, so the blue border corner keeps its color and its opaque
  // alpha.
  plane->ReplaceColor(0x000000FF, 0x0000FF00);
  EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(plane->GetPixels()[0 + 3], 255);
}

TEST_F(PlaneTest, SizesAreBounded) {
  struct Case {
    int width, height;
    int result;
  };
  for (const Case& c : {Case{0, 5, 0}, Case{5, 0, 0}, Case{-3, 5, 0}, Case{Plane::kMaxPlaneSide + 1, 1, 0},
                        Case{1, Plane::kMaxPlaneSide + 1, 0}, Case{Plane::kMaxPlaneSide, 1, 1}}) {
    EXPECT_EQ(plane->Create(c.width, c.height, 0, 0), c.result) << c.width << "x" << c.height;
  }
  // Every earlier case failed, so the buffer has the size of the last, accepted create.
  EXPECT_EQ(plane->Data().width, Plane::kMaxPlaneSide);
  // The oversized resize is rejected, so the height stays 1.
  plane->ResizeBuffer(Plane::kMaxPlaneSide + 1, 2);
  EXPECT_EQ(plane->Data().height, 1);
}

TEST_F(PlaneTest, ResizeResamplesWithoutTouchingTheEntity) {
  plane->Create(2, 2, 0, 0);
  plane->SetPixel(1, 0, 0x0000FF);
  plane->ResizeBuffer(2, 2);
  // A zero width is rejected, and the 2 x 2 buffer stays as it was.
  plane->ResizeBuffer(0, 7);
  EXPECT_EQ(plane->Data().width, 2);
  plane->ResizeBuffer(4, 4);
  // 4 x 4 pixels at 4 bytes each make 64 bytes.
  EXPECT_EQ(plane->Data().byteCount, 64);
  // The red pixel (1, 0) of the 2 x 2 buffer becomes the 2 x 2 block at x 2 to 3, y 0 to 1 after
  // doubling, while (1, 1) keeps the black background.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 0}, {3, 0}, {2, 1}, {3, 1}})
    EXPECT_EQ(Pixel(x, y), 0xFFFF0000u) << x << "," << y;
  EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
  EXPECT_EQ(entity->GetWidth(), 2);
}

TEST_F(PlaneTest, TextUsesThePlaneStyleAndRestoresTheRenderer) {
  plane->Create(20, 30, 0, kNoColor);
  // Create gives the plane a default font size of 15.
  EXPECT_EQ(plane->Data().style.size, 15);
  FakeRenderer shared;
  shared.style.size = 20;
  plane->AttachRenderer(&shared, 0);
  plane->DrawText(1, 2, "ab");
  // The plane applies its own style, draws, and then restores the renderer's size 20.
  EXPECT_EQ(shared.calls, (std::vector<std::string>{"style 15", "draw ab", "style 20"}));
  // The fake writes one pixel per character at row 2, here (1, 2) and (2, 2).
  EXPECT_EQ(Pixel(2, 2), 0xFF101010u);
  plane->AttachRenderer(&shared, 1);
  // Attaching with 1 makes the plane take the renderer's style.
  EXPECT_EQ(plane->Data().style.size, 20);
  shared.measuredWidth = 9;
  shared.measuredHeight = 5;
  // FitToText resizes the buffer to the measured 9 x 5.
  plane->FitToText("abc");
  EXPECT_EQ(plane->Data().width, 9);
  EXPECT_EQ(plane->Data().height, 5);
}

TEST_F(PlaneTest, WithoutRendererATemporaryOneDraws) {
  // These are static because the factory lambda captures nothing; the destructor copies calls into
  // recorded, so recorded holds the calls once the temporary renderer is destroyed.
  static FakeRenderer* made = nullptr;
  static std::vector<std::string> recorded;
  recorded.clear();
  SetTextRendererFactory([]() -> std::unique_ptr<TextRenderer> {
    struct Recording : FakeRenderer {
      ~Recording() override { recorded = calls; }
    };
    auto r = std::make_unique<Recording>();
    made = r.get();
    return r;
  });
  plane->Create(10, 10, 0, 0xFFFFFF);
  plane->SetFont(12, 700, "黑体");
  plane->DrawText(0, 0, "x");
  SetTextRendererFactory(nullptr);
  EXPECT_NE(made, nullptr);
  // The temporary renderer gets the plane's size 12 and draws, with no restoring style call
  // afterwards.
  EXPECT_EQ(recorded, (std::vector<std::string>{"style 12", "draw x"}));
  plane->DrawText(0, 5, "y");  // no factory, no renderer: the pixels stay
  // The white background reads back as 0xFFFFFFFF.
  EXPECT_EQ(Pixel(0, 5), 0xFFFFFFFFu);
}

TEST_F(PlaneTest, ImagesStretchOverThePlaneOrMissIt) {
  engine_test::OwnedImage red(2, 2, 0xFFFF0000);  // blue, green, red, alpha in memory order
  images.images[5] = &red.record;
  plane->Create(8, 6, 0, 0);
  const ImageRegion region{5, 0, 0, 2, 2, nullptr};
  // A width and height of 0 stretch the 2 x 2 image over the whole 8 x 6 plane.
  ASSERT_TRUE(plane->DrawImage(0, 0, region, 0, 0, 0, 1.0, kNoColor));
  EXPECT_GE(Pixel(0, 0) >> 16 & 0xFF, 0xF0u);  // red over the whole plane
  EXPECT_EQ(Pixel(0, 0) & 0xFFFF, 0u);
  EXPECT_EQ(Pixel(7, 5), Pixel(0, 0));
  plane->Clear();
  struct Case {
    int x, y;
    double angle;
    bool drawn;
  };
  for (const Case& c : {Case{8, 0, 0, false}, Case{-3, 0, 0, false}, Case{0, 6, 0, false}, Case{-2, 0, 0, true},
                        Case{7, 0, 45, true}, Case{8, 0, 45, false}, Case{30, 0, 45, false}}) {
    // The result tells whether the draw landed on the plane; a miss draws nothing.
    EXPECT_EQ(plane->DrawImage(c.x, c.y, region, 2, 2, c.angle, 1.0, kNoColor), c.drawn) << c.x << " " << c.angle;
  }
  EXPECT_FALSE(plane->DrawImage(0, 0, ImageRegion{}, 2, 2, 0, 1.0, kNoColor));
}

TEST_F(PlaneTest, ContentReachesTheRendererAndTheEntityCommits) {
  ContentView view;
  // Before Create, Describe fails and ApplyColorKey returns 0.
  EXPECT_FALSE(plane->Describe(0, view));
  EXPECT_EQ(plane->ApplyColorKey(), 0);
  plane->Create(3, 3, 0, 0);
  entity->AddToLayer(canvas, 3);
  plane->SetBlitColorKey(0x123456);
  ASSERT_TRUE(KindContentReader::Instance().Describe(entity->GetKindData(), 0, view));
  EXPECT_EQ(view.kind, KIND_PLANE);
  EXPECT_EQ(view.width, 3);
  // The blit color key set above is reported as the view's color.
  EXPECT_EQ(view.color, 0x123456u);
  auto commits = [&] {
    // Counts both kinds of updates on the single canvas entry.
    return canvas->entries.begin()->second.plainUpdates + canvas->entries.begin()->second.geometryUpdates;
  };
  const int before = commits();
  plane->ApplyColorKey();
  // Applying the key commits the entity exactly once.
  EXPECT_EQ(commits(), before + 1);
}

}  // namespace
