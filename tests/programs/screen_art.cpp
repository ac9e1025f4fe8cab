/*
 * Loads a BMP or PNG into top-down BGRA rows and finds one cell of it inside a screenshot by shape
 * rather than exact colour. ScanArt collects the cell's drawn pixels, then slides them over every
 * place in the area where the cell fits whole. A small spread sample screens each place before the
 * full brightness correlation is computed. FindArt keeps only the best place, while FindEveryArt
 * keeps all of them and lets BestApart thin out the overlapping ones.
 */
#include "tests/programs/screen_art.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tests/support/top_down_dib.h"

namespace {

bool LoadBmp(const std::string& path, Picture* out) {
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (!bitmap) return false;
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  out->width = info.bmWidth;
  out->height = info.bmHeight;
  out->bgra.assign(size_t(out->width) * out->height * 4, 0);
  BITMAPINFO bi = TopDownDib32(out->width, out->height);
  HDC dc = GetDC(nullptr);
  const int rows = GetDIBits(dc, bitmap, 0, UINT(out->height), out->bgra.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  DeleteObject(bitmap);
  // The alpha bytes are set to 255 after the read, so DrawnPixels treats every BMP pixel as drawn
  // unless it has the key colour.
  for (size_t i = 3; i < out->bgra.size(); i += 4) out->bgra[i] = 255;
  // Success means GetDIBits copied every row.
  return rows == out->height;
}

bool LoadPng(const std::string& path, Picture* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is set after begin_read so that finish_read converts to BGRA and PNG_IMAGE_SIZE
  // sizes the buffer for it; a stride of 0 means packed rows.
  image.format = PNG_FORMAT_BGRA;
  out->width = int(image.width);
  out->height = int(image.height);
  out->bgra.assign(PNG_IMAGE_SIZE(image), 0);
  const bool read = png_image_finish_read(&image, nullptr, out->bgra.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return read;
}

struct ArtPixel {
  int dx, dy, r, g, b;
};

}  // namespace

bool Picture::Load(const std::string& path) {
  // Only ".png" and ".PNG" choose the PNG loader; any other tail, or a path of four characters or
  // fewer, goes to the BMP loader.
  const std::string tail = path.size() > 4 ? path.substr(path.size() - 4) : "";
  return (tail == ".png" || tail == ".PNG") ? LoadPng(path, this) : LoadBmp(path, this);
}

Art Art::Cell(const Picture& picture, int cells, int index, COLORREF key) {
  // A cell count of zero or less counts as one. For example, width 300 with 3 cells gives index 2
  // the columns 200 to 300.
  const int w = picture.width / std::max(cells, 1);
  return Art{&picture, RECT{index * w, 0, index * w + w, picture.height}, key};
}

namespace {

std::vector<ArtPixel> DrawnPixels(const Art& art) {
  std::vector<ArtPixel> drawn;
  for (int y = art.cell.top; y < art.cell.bottom; ++y)
    for (int x = art.cell.left; x < art.cell.right; ++x) {
      const unsigned char* p = &art.picture->bgra[(size_t(y) * art.picture->width + x) * 4];
      const COLORREF colour = RGB(p[2], p[1], p[0]);
      // CLR_INVALID has its high byte set, which RGB() never produces, so with no key only the
      // alpha test skips pixels.
      if (p[3] < 128 || colour == art.key) continue;
      drawn.push_back({x - art.cell.left, y - art.cell.top, p[2], p[1], p[0]});
    }
  return drawn;
}

// The weights sum to 1000, so dividing by 1000 gives a brightness from 0 to 255.
int Brightness(int r, int g, int b) { return 299 * r + 587 * g + 114 * b; }

// The correlation of the art's brightness with the shot's at (x, y) over the pixels.
double Correlation(const WindowPixels& shot, const std::vector<ArtPixel>& pixels, const std::vector<double>& art, int x,
                   int y, double* scale = nullptr) {
  double sa = 0, ss = 0, saa = 0, sss = 0, sas = 0;
  const double n = double(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    const unsigned char* p = &shot.bgrx[(size_t(y + pixels[i].dy) * shot.width + x + pixels[i].dx) * 4];
    const double a = art[i], s = Brightness(p[2], p[1], p[0]) / 1000.0;
    sa += a, ss += s, saa += a * a, sss += s * s, sas += a * s;
  }
  const double va = saa - sa * sa / n, vs = sss - ss * ss / n;
  // A flat art or a flat patch of the shot has no variance, so it scores 0 rather than dividing by
  // zero.
  if (va <= 1e-6 || vs <= 1e-6) return 0;
  // The scale is the covariance over the art's variance: the slope fitting the shot's brightness
  // to the art's.
  if (scale) *scale = (sas - sa * ss / n) / va;
  return (sas - sa * ss / n) / std::sqrt(va * vs);
}

// Calls keep(spot) at every place of the area where the art matches at least `least`.
template <typename Keep>
void ScanArt(const WindowPixels& shot, const Art& art, RECT area, double least, Keep keep) {
  if (!art.picture || art.Width() <= 0) return;
  const std::vector<ArtPixel> drawn = DrawnPixels(art);
  // Art with fewer than 8 drawn pixels is never searched.
  if (drawn.size() < 8) return;
  std::vector<double> drawnLight;
  for (const ArtPixel& a : drawn) drawnLight.push_back(Brightness(a.r, a.g, a.b) / 1000.0);
  // A spread sample screens each place; the places it lets through are compared whole.
  std::vector<ArtPixel> sample;
  std::vector<double> sampleLight;
  // For example, 640 drawn pixels give a step of 10 and 64 samples, while 100 pixels give a step
  // of 1 and a sample of all 100.
  const size_t step = std::max<size_t>(1, drawn.size() / 64);
  for (size_t i = 0; i < drawn.size(); i += step) sample.push_back(drawn[i]), sampleLight.push_back(drawnLight[i]);
  const int left = std::max<int>(0, area.left), top = std::max<int>(0, area.top);
  // These are the last top-left positions at which the art still fits, so both loops include them.
  const int right = std::min<int>(shot.width, area.right) - art.Width(),
            bottom = std::min<int>(shot.height, area.bottom) - art.Height();
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      // The sample's score only approximates the full one, so it is let through 0.15 below
      // `least`.
      if (Correlation(shot, sample, sampleLight, x, y) < least - 0.15) continue;
      ArtSpot spot;
      spot.match = Correlation(shot, drawn, drawnLight, x, y, &spot.scale);
      spot.rect = RECT{x, y, x + art.Width(), y + art.Height()};
      if (spot.match >= least) keep(spot);
    }
}

}  // namespace

ArtSpot FindArt(const WindowPixels& shot, const Art& art, RECT area, double least) {
  ArtSpot best;
  ScanArt(shot, art, area, least, [&](const ArtSpot& spot) {
    if (spot.match > best.match) best = spot;
  });
  return best;
}

std::vector<ArtSpot> BestApart(std::vector<ArtSpot> spots) {
  // The stable sort keeps scan order, top rows first, among equal matches.
  std::stable_sort(spots.begin(), spots.end(), [](const ArtSpot& a, const ArtSpot& b) { return a.match > b.match; });
  std::vector<ArtSpot> kept;
  for (const ArtSpot& spot : spots) {
    const RECT& r = spot.rect;
    const bool crowded = std::any_of(kept.begin(), kept.end(), [&](const ArtSpot& k) {
      // For example, with a width of 20, lefts 9 apart are crowded (18 < 20) but lefts 10 apart
      // are not; both axes must be crowded.
      return std::abs(k.rect.left - r.left) * 2 < r.right - r.left &&
             std::abs(k.rect.top - r.top) * 2 < r.bottom - r.top;
    });
    if (!crowded) kept.push_back(spot);
  }
  return kept;
}

std::vector<ArtSpot> FindEveryArt(const WindowPixels& shot, const Art& art, RECT area, double least) {
  std::vector<ArtSpot> spots;
  ScanArt(shot, art, area, least, [&](const ArtSpot& spot) { spots.push_back(spot); });
  return BestApart(std::move(spots));
}

std::string RectText(const char* name, const RECT& r) {
  char text[96];
  // Text longer than the buffer is cut short by snprintf.
  std::snprintf(text, sizeof text, "%s=%ld,%ld,%ld,%ld", name, long(r.left), long(r.top), long(r.right),
                long(r.bottom));
  return text;
}
