// A contact sheet of loaded pictures for a person to look at: every cell of every strip
// (and every frame of a pps file) side by side under the file's name, transparent pixels
// as a grey checker, so a key color that did not key shows at once.
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gfx/image_record.h"
#include "tests/resources/art_manifest.h"
#include "tests/support/screenshot.h"
#include "tests/support/top_down_dib.h"

namespace arttest {

class ContactSheet {
 public:
  static constexpr int kWidth = 1400, kGap = 4, kLabel = 16;

  void Add(const ArtEntry& e, const engine::ImageRecord& image, const std::string& label) {
    const int cellWidth = e.width / e.cells, frames = image.frameCount ? image.frameCount : 1;
    // Small tiles twice their size, the table-sized pictures at half.
    const int scaleUp = e.height <= 40 ? 2 : 1, scaleDown = cellWidth > 400 ? 2 : 1;
    const int w = cellWidth * scaleUp / scaleDown, h = e.height * scaleUp / scaleDown;
    NewLine(0);
    labels_.push_back({y_, label});
    y_ += kLabel;
    for (int f = 0; f < frames; ++f)
      for (int cell = 0; cell < e.cells; ++cell) {
        if (x_ + w > kWidth) NewLine(h);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            Put(x_ + x, y_ + y, image, cell * cellWidth + x * scaleDown / scaleUp,
                f * e.height + y * scaleDown / scaleUp);
        x_ += w + kGap;
        lineHeight_ = std::max(lineHeight_, h);
      }
    NewLine(0);
  }

  bool Save(const char* fileName) {
    NewLine(0);
    const int height = std::max(y_, 1);
    const BITMAPINFO info = TopDownDib32(kWidth, height);
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return DeleteDC(dc), false;
    HGDIOBJ old = SelectObject(dc, dib);
    pixels_.resize(std::size_t(kWidth) * height * 4, 0x50);
    std::copy(pixels_.begin(), pixels_.end(), static_cast<unsigned char*>(bits));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    for (const auto& [y, text] : labels_) TextOutA(dc, 2, y, text.c_str(), static_cast<int>(text.size()));
    GdiFlush();
    std::vector<unsigned char> out(static_cast<unsigned char*>(bits),
                                   static_cast<unsigned char*>(bits) + pixels_.size());
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    return SavePixelsPng(fileName, kWidth, height, out);
  }

 private:
  void NewLine(int height) {
    if (x_ == 0 && height == 0) return;
    y_ += std::max(lineHeight_, height) + kGap;
    x_ = lineHeight_ = 0;
  }
  void Put(int x, int y, const engine::ImageRecord& image, int sx, int sy) {
    const std::size_t need = (std::size_t(y) + 1) * kWidth * 4;
    if (pixels_.size() < need) pixels_.resize(need + std::size_t(kWidth) * 4 * 256, 0x50);
    unsigned char* d = &pixels_[(std::size_t(y) * kWidth + x) * 4];
    const std::uint8_t* s = image.pixels + (std::size_t(sy) * image.width + sx) * 4;
    const unsigned char checker = ((x / 4 + y / 4) % 2) ? 0xC8 : 0xE8;
    for (int i = 0; i < 3; ++i) d[i] = s[3] ? s[i] : checker;
  }

  std::vector<unsigned char> pixels_;
  std::vector<std::pair<int, std::string>> labels_;
  int x_ = 0, y_ = 0, lineHeight_ = 0;
};

}  // namespace arttest
