// BlitImage: checks the region against the image, then picks the placement (unrotated,
// nearest or smooth rotation) and the pixel rule (keyed, with alpha, opaque-only,
// highlight, row copy) from the image flags, the geometry flags and the global alpha.
#include "engine/gfx/blitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/blit_internal.h"

namespace engine {

namespace {

using namespace blit;

enum class Placement { Unrotated, Nearest };

struct Job {
  const Surface& target;
  Rect64 clip;
  SourceView src;
  RuleParams params;
  std::int64_t left = 0, top = 0;  // unrotated top-left corner
  NearestTurn turn;
};

template <class Rule>
void Place(const Job& job, Placement how, const Rule& rule) {
  if (how == Placement::Unrotated) {
    DrawUnrotated(job.target, job.clip, job.left, job.top, job.src, rule);
  } else {
    DrawNearestRotated(job.target, job.clip, job.turn, job.src, rule);
  }
}

template <int Bpp>
void DrawKeyed(const Job& job, Placement how, double alpha, bool fade) {
  if (alpha >= 1) {
    Place(job, how, KeyedRule<Bpp, GlobalAlpha::Full>{job.params});
  } else if (alpha > 0) {
    if (fade) {
      Place(job, how, KeyedRule<Bpp, GlobalAlpha::PartialFade>{job.params});
    } else {
      Place(job, how, KeyedRule<Bpp, GlobalAlpha::Partial>{job.params});
    }
  }
}

template <int Bpp, bool OpaqueOnly>
void DrawWithAlpha(const Job& job, Placement how, double alpha, bool fade) {
  if (alpha == 0 && !fade) return;
  const bool partial = alpha > 0 && alpha < 1;
  if (partial && fade) Place(job, how, AlphaRule<Bpp, true, true, OpaqueOnly>{job.params});
  if (partial && !fade) Place(job, how, AlphaRule<Bpp, true, false, OpaqueOnly>{job.params});
  if (!partial && fade) Place(job, how, AlphaRule<Bpp, false, true, OpaqueOnly>{job.params});
  if (!partial && !fade) Place(job, how, AlphaRule<Bpp, false, false, OpaqueOnly>{job.params});
}

template <int Bpp>
void DrawHighlight(const Job& job) {
  Place(job, Placement::Nearest, HighlightRule<Bpp>{job.params});
}

// 32-bit, no alpha, no key, full opacity, unrotated: every pixel copied whole.
void CopyRows(const Job& job) {
  const SourceView& src = job.src;
  if (src.Scaled()) {
    DrawUnrotated(job.target, job.clip, job.left, job.top, src, CopyRule{});
    return;
  }
  Rect64 area = Intersect(job.clip, {job.left, job.top, job.left + src.width, job.top + src.height});
  if (area.Empty()) return;
  const std::size_t bytes = static_cast<std::size_t>(area.right - area.left) * 4;
  for (std::int64_t y = area.top; y < area.bottom; ++y) {
    std::memcpy(TargetAt(job.target, area.left, y),
                src.At(static_cast<int>(area.left - job.left), static_cast<int>(y - job.top)), bytes);
  }
}

// Images with alpha (8- or 32-bit): rotation, opaque-only or the alpha rule.
template <int Bpp>
void DrawAlphaImage(const Job& job, const BlitGeometry& g, double alpha, bool fade, const SmoothTurn& smooth) {
  if (g.angle != 0) {
    if (g.flags & GEO_SMOOTH) {
      DrawSmoothRotated(job.target, job.clip, smooth, job.src, job.params);
    } else {
      DrawWithAlpha<Bpp, false>(job, Placement::Nearest, alpha, fade);
    }
  } else if (g.flags & GEO_OPAQUE_ONLY) {
    DrawWithAlpha<Bpp, true>(job, Placement::Unrotated, alpha, fade);
  } else {
    DrawWithAlpha<Bpp, false>(job, Placement::Unrotated, alpha, fade);
  }
}

// Images without alpha: rotation, or keyed pixels, or (32-bit) the row copy.
template <int Bpp>
void DrawKeyedImage(const Job& job, const BlitGeometry& g, const ImageRecord& image, double alpha, bool fade,
                    const SmoothTurn& smooth) {
  if (g.angle != 0) {
    if (g.flags & GEO_SMOOTH) {
      DrawSmoothRotated(job.target, job.clip, smooth, job.src, job.params);
    } else {
      DrawKeyed<Bpp>(job, Placement::Nearest, alpha, fade);
    }
  } else if (Bpp == 4 && !(image.flags & IMG_KEYED) && alpha >= 1) {
    CopyRows(job);
  } else {
    DrawKeyed<Bpp>(job, Placement::Unrotated, alpha, fade);
  }
}

int GlobalAlphaByte(double alpha) {
  if (!(alpha > 0)) return 0;
  return alpha >= 1 ? 255 : static_cast<int>(alpha * 255);
}

// Rows of the strip that the pixel buffer really holds.
int StripRows(const ImageRecord& image, int bpp) {
  int strip =
      image.frameCount > 1 ? static_cast<std::uint16_t>(image.frameHeight * image.frameCount) : image.frameHeight;
  const std::uint64_t rowBytes = std::uint64_t{image.width} * bpp;
  return static_cast<int>(std::min<std::uint64_t>(strip, image.dataSize / rowBytes));
}

// Cuts the source region to the image's width and to the rows its buffer holds; false
// when nothing is left.
bool CutRegion(const ImageRecord& image, int bpp, int sx, int sy, int& sw, int& sh) {
  if (!image.pixels || image.width == 0 || sx < 0 || sy < 0) return false;
  sw = std::min(sw, image.width - sx);
  sh = std::min(sh, StripRows(image, bpp) - sy);
  return sw > 0 && sh > 0;
}

// Unrotated and 8-bit pictures are drawn at the geometry's size; rotated 32-bit ones at
// their own, and then only without alpha or at an equal size. False: nothing to draw.
bool DrawnSize(const BlitGeometry& g, const ImageRecord& image, int sw, int sh, int& dw, int& dh) {
  dw = g.width;
  dh = g.height;
  if (!IsPalettedImage(image.flags) && g.angle != 0) {
    if ((image.flags & IMG_ALPHA) && (dw != sw || dh != sh)) return false;
    dw = sw;
    dh = sh;
  }
  return dw > 0 && dh > 0;
}

// The rotation squares: side 2R (R of the drawn size) at the centre less the geometry's
// radius. False for an angle that has no cosine.
bool SetTurns(Job& job, SmoothTurn& smooth, BlitGeometry& g, bool needRadius) {
  const double theta = g.angle * 3.14159 / 180;
  if (!std::isfinite(theta)) return false;
  const std::int64_t r = needRadius ? GeometryRadius(g) : 0;
  const std::int64_t bigR = BoundingRadius(job.src.drawnWidth, job.src.drawnHeight);
  const double c = g.angle == 0 ? 1.0 : std::cos(theta), s = g.angle == 0 ? 0.0 : std::sin(theta);
  job.turn = NearestTurn{g.screenX - r, g.screenY - r, bigR, static_cast<std::int64_t>(c * 1024),
                         static_cast<std::int64_t>(s * 1024)};
  smooth = SmoothTurn{g.screenX - r, g.screenY - r, bigR, static_cast<std::int64_t>(c * 65536),
                      static_cast<std::int64_t>(s * 65536)};
  return true;
}

RuleParams ParamsOf(const ImageRecord& image, double alpha, std::uint32_t color) {
  return RuleParams{image.palette,
                    image.colorKey,
                    GlobalAlphaByte(alpha),
                    static_cast<std::uint8_t>(color >> 16),
                    static_cast<std::uint8_t>(color >> 8),
                    static_cast<std::uint8_t>(color)};
}

}  // namespace

void BlitImage(const Surface& target, BlitGeometry& g, const ImageRecord& image, int sx, int sy, int sw, int sh,
               double alpha, std::uint32_t color, DrawLog* log) {
  if (!target.pixels || target.width <= 0 || target.height <= 0) return;
  const int bpp = ImageBytesPerPixel(image.flags);
  if (!CutRegion(image, bpp, sx, sy, sw, sh)) return;
  if (IsPalettedImage(image.flags) && !image.palette) {
    if (log) log->Line("256color pic without rgbquad!");
    return;
  }
  int dw = 0, dh = 0;
  if (!DrawnSize(g, image, sw, sh, dw, dh)) return;

  const std::uint8_t* origin = image.pixels + (std::int64_t{sy} * image.width + sx) * bpp;
  Job job{target,
          (g.flags & GEO_CLIP) ? ClipRect64(target, g) : Rect64{0, 0, target.width, target.height},
          SourceView(origin, std::int64_t{image.width} * bpp, bpp, sw, sh, dw, dh),
          ParamsOf(image, alpha, color),
          g.screenX - (std::int64_t{g.width} + 1) / 2,
          g.screenY - (std::int64_t{g.height} + 1) / 2,
          NearestTurn{}};
  if (job.clip.Empty()) return;
  const bool highlight = (g.flags & GEO_HIGHLIGHT) && (image.flags & IMG_KEYED);
  SmoothTurn smooth;
  if (!SetTurns(job, smooth, g, g.angle != 0 || highlight)) return;

  const bool fade = color != kNoColor, hasAlpha = image.flags & IMG_ALPHA;
  if (highlight) {
    if (bpp == 4 && alpha == 0) return;
    if (bpp == 1) DrawHighlight<1>(job);
    if (bpp == 2) DrawHighlight<2>(job);
    if (bpp == 4) DrawHighlight<4>(job);
    return;
  }
  if (bpp == 2) DrawAlphaImage<2>(job, g, alpha, fade, smooth);
  if (bpp == 4 && hasAlpha) DrawAlphaImage<4>(job, g, alpha, fade, smooth);
  if (bpp == 1) DrawKeyedImage<1>(job, g, image, alpha, fade, smooth);
  if (bpp == 4 && !hasAlpha) DrawKeyedImage<4>(job, g, image, alpha, fade, smooth);
}

}  // namespace engine
