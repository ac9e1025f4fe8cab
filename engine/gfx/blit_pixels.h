// Per-pixel rules of the blitter, as small functors over a destination pixel d (blue,
// green, red, alpha) and a source pixel s in the image's own layout (Bpp bytes: 1 index,
// 2 index and alpha, 4 blue, green, red, alpha). Internal to the blitter.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/gfx/blit_rows.h"

namespace engine {
namespace blit {

inline std::uint8_t Mix(int x, int y, int w) { return static_cast<std::uint8_t>((x * w + y * (255 - w)) >> 8); }

// What every rule needs besides the two pixels.
struct RuleParams {
  const std::uint8_t* palette = nullptr;  // 256 entries red, green, blue (8-bit)
  std::uint32_t key = 0;                  // image color key
  int a8 = 255;
  std::uint8_t fadeBlue = 0, fadeGreen = 0, fadeRed = 0;
};

// Source color as blue, green, red.
template <int Bpp>
inline const std::uint8_t* ColorOf(const std::uint8_t* s, const RuleParams& p, std::uint8_t* tmp) {
  if constexpr (Bpp == 4) {
    return s;
  } else {
    const std::uint8_t* e = p.palette + 3 * s[0];
    tmp[0] = e[2];
    tmp[1] = e[1];
    tmp[2] = e[0];
    return tmp;
  }
}

template <int Bpp>
inline int AlphaOf(const std::uint8_t* s) {
  if constexpr (Bpp == 1) return 255;
  if constexpr (Bpp == 2) return s[1];
  return s[3];
}

inline void MixInto(std::uint8_t* d, const std::uint8_t* c, int w) {
  d[0] = Mix(c[0], d[0], w);
  d[1] = Mix(c[1], d[1], w);
  d[2] = Mix(c[2], d[2], w);
}

inline void FadeInto(std::uint8_t* d, const std::uint8_t* c, int w, const RuleParams& p) {
  d[0] = Mix(c[0], p.fadeBlue, w);
  d[1] = Mix(c[1], p.fadeGreen, w);
  d[2] = Mix(c[2], p.fadeRed, w);
}

enum class GlobalAlpha { Full, Partial, PartialFade };

// Keyed pixels: 8-bit every index but the key, 32-bit every pixel with alpha byte != 0.
template <int Bpp, GlobalAlpha Mode>
struct KeyedRule {
  RuleParams p;
  std::size_t Row(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
    if constexpr (Bpp == 4 && Mode == GlobalAlpha::Full) return CopyRowKeyed32(d, s, n);
    return 0;
  }
  void operator()(std::uint8_t* d, const std::uint8_t* s) const {
    if constexpr (Bpp == 4) {
      if (s[3] == 0) return;
    } else {
      if (s[0] == p.key) return;
    }
    std::uint8_t tmp[3];
    const std::uint8_t* c = ColorOf<Bpp>(s, p, tmp);
    if constexpr (Mode == GlobalAlpha::Full) {
      if constexpr (Bpp == 4) {
        std::memcpy(d, s, 4);
        return;
      } else {
        d[0] = c[0];
        d[1] = c[1];
        d[2] = c[2];
      }
    } else if constexpr (Mode == GlobalAlpha::PartialFade) {
      FadeInto(d, c, p.a8, p);
    } else {
      MixInto(d, c, p.a8);
    }
    d[3] = 255;
  }
};

// Pixels with alpha; OpaqueOnly changes only destination pixels of alpha 255.
template <int Bpp, bool Partial, bool Fade, bool OpaqueOnly>
struct AlphaRule {
  RuleParams p;
  std::size_t Row(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
    if constexpr (Bpp == 4 && !Fade && !OpaqueOnly) return BlendRowAlpha32(d, s, n, p.a8, Partial);
    return 0;
  }
  void operator()(std::uint8_t* d, const std::uint8_t* s) const {
    if constexpr (Bpp != 4) {
      if (s[0] == p.key) return;
    }
    if constexpr (OpaqueOnly) {
      if (d[3] != 255) return;
    }
    int a = AlphaOf<Bpp>(s);
    if (a == 0 && (!Fade || Bpp == 4)) return;
    int w = Partial ? (a * p.a8) >> 8 : a;
    std::uint8_t tmp[3];
    const std::uint8_t* c = ColorOf<Bpp>(s, p, tmp);
    if constexpr (Fade) {
      FadeInto(d, c, w, p);
      d[3] = 255;
    } else if (OpaqueOnly || d[3] != 0) {
      if (w == 255) {  // mix(P, D, 255) = P - (P != 0), and max(255, Da) = 255
        d[0] = static_cast<std::uint8_t>(c[0] - (c[0] != 0));
        d[1] = static_cast<std::uint8_t>(c[1] - (c[1] != 0));
        d[2] = static_cast<std::uint8_t>(c[2] - (c[2] != 0));
        d[3] = 255;
        return;
      }
      MixInto(d, c, w);
      if (!OpaqueOnly && w > d[3]) d[3] = static_cast<std::uint8_t>(w);
    } else {
      d[0] = c[0];
      d[1] = c[1];
      d[2] = c[2];
      d[3] = static_cast<std::uint8_t>(w);
    }
  }
};

// Highlight: inverts the destination color under every pixel that is not the key and
// has alpha != 0. A 32-bit pixel matches the key by its color as a Windows color value.
template <int Bpp>
struct HighlightRule {
  RuleParams p;
  void operator()(std::uint8_t* d, const std::uint8_t* s) const {
    if constexpr (Bpp == 4) {
      std::uint32_t color = s[2] | (s[1] << 8) | (static_cast<std::uint32_t>(s[0]) << 16);
      if (color == p.key) return;
    } else {
      if (s[0] == p.key) return;
    }
    if (AlphaOf<Bpp>(s) == 0) return;
    d[0] = static_cast<std::uint8_t>(255 - d[0]);
    d[1] = static_cast<std::uint8_t>(255 - d[1]);
    d[2] = static_cast<std::uint8_t>(255 - d[2]);
    d[3] = 255;
  }
};

// Every pixel copied whole (32-bit, no alpha, no key, full opacity).
struct CopyRule {
  void operator()(std::uint8_t* d, const std::uint8_t* s) const { std::memcpy(d, s, 4); }
};

// Rules with a Row form handle a prefix of an unscaled row at once.
template <class Rule, class = void>
struct HasRow : std::false_type {};
template <class Rule>
struct HasRow<Rule, std::void_t<decltype(&Rule::Row)>> : std::true_type {};

}  // namespace blit
}  // namespace engine
