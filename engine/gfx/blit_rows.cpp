#include "engine/gfx/blit_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace blit {

#if defined(__SSE2__)

namespace {

inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// mix(P, D, w) = (P*w + D*(255-w)) >> 8 for two pixels widened to 16-bit lanes, as
// D*255 + (P-D)*w: the sum lies in 0..65025, so the wrapping 16-bit arithmetic is exact
// and one multiplication does.
inline __m128i Mix16(__m128i p, __m128i d, __m128i w) {
  const __m128i d255 = _mm_sub_epi16(_mm_slli_epi16(d, 8), d);
  return _mm_srli_epi16(_mm_add_epi16(d255, _mm_mullo_epi16(_mm_sub_epi16(p, d), w)), 8);
}

// Four pixels of the alpha rule at d and s.
inline void Blend4(std::uint8_t* d, const std::uint8_t* s, __m128i globalAlpha, bool partial) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i colorMask = _mm_set1_epi32(0x00FFFFFF);
  const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i sourceAlpha = _mm_and_si128(src, alphaMask);
  const int clearLanes = _mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, zero));
  if (clearLanes == 0xFFFF) return;  // four transparent pixels: nothing changes
  const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i destClear = _mm_cmpeq_epi32(_mm_and_si128(dst, alphaMask), zero);
  if (!partial && _mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, alphaMask)) == 0xFFFF) {
    // Four opaque pixels: mix(P, D, 255) = P - (P != 0), alpha 255.
    const __m128i stepped = _mm_subs_epu8(src, _mm_set1_epi32(0x00010101));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(Select(destClear, src, stepped), alphaMask));
    return;
  }
  __m128i w = _mm_srli_epi32(src, 24);
  if (partial) w = _mm_srli_epi32(_mm_mullo_epi16(w, globalAlpha), 8);
  const __m128i w2 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
  const __m128i mixedLo = Mix16(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(w2, w2));
  const __m128i mixedHi = Mix16(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(w2, w2));
  const __m128i mixed = _mm_packus_epi16(mixedLo, mixedHi);
  // Over a transparent destination the source color is taken as it is.
  const __m128i color = _mm_and_si128(Select(destClear, src, mixed), colorMask);
  const __m128i alpha = _mm_max_epu8(_mm_slli_epi32(w, 24), _mm_and_si128(dst, alphaMask));
  const __m128i sourceClear = _mm_cmpeq_epi32(sourceAlpha, zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Select(sourceClear, dst, _mm_or_si128(color, alpha)));
}

}  // namespace

std::size_t BlendRowAlpha32(std::uint8_t* d, const std::uint8_t* s, std::size_t n, int a8, bool partial) {
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i step = _mm_set1_epi32(0x00010101);
  const __m128i globalAlpha = _mm_set1_epi32(a8);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // Eight opaque pixels over an opaque destination, the body of most sprites, take one
    // test: each becomes P - (P != 0) with alpha 255.
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i + 16));
    const __m128i da = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
    const __m128i db = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i + 16));
    const __m128i all = _mm_and_si128(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(da, db)), alphaMask);
    if (!partial && _mm_movemask_epi8(_mm_cmpeq_epi32(all, alphaMask)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_or_si128(_mm_subs_epu8(a, step), alphaMask));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i + 16), _mm_or_si128(_mm_subs_epu8(b, step), alphaMask));
      continue;
    }
    Blend4(d + 4 * i, s + 4 * i, globalAlpha, partial);
    Blend4(d + 4 * i + 16, s + 4 * i + 16, globalAlpha, partial);
  }
  for (; i + 4 <= n; i += 4) Blend4(d + 4 * i, s + 4 * i, globalAlpha, partial);
  return i;
}

std::size_t CopyRowKeyed32(std::uint8_t* d, const std::uint8_t* s, std::size_t n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
    const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(src, alphaMask), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), Select(clear, dst, src));
  }
  return i;
}

#else

std::size_t BlendRowAlpha32(std::uint8_t*, const std::uint8_t*, std::size_t, int, bool) { return 0; }
std::size_t CopyRowKeyed32(std::uint8_t*, const std::uint8_t*, std::size_t) { return 0; }

#endif

}  // namespace blit
}  // namespace engine
