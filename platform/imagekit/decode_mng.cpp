// MNG (and the JNG pictures inside it) through libmng. The whole stream is read first,
// which tells its play time and layer count; then libmng plays the animation onto a
// canvas of ours on a virtual clock. A frame is taken when a timer wait follows new
// drawing, and lasts the waits until the next drawing. Drawing after the play time (or
// beyond the layer count) is the loop starting again: each frame is taken once. The
// result is true color with alpha (dropped when every pixel is opaque).
#include <cstdio>  // jpeglib.h, which libmng.h includes, needs FILE first

#include <libmng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/imagekit/kit_internal.h"
#include "platform/imagekit/mng_repeats.h"

namespace imagekit {
namespace {

constexpr std::size_t kMaxFrames = 4096;
// Repeats beyond these cannot add frames, only time: a repeat that shows nothing new
// would otherwise keep libmng busy for ever.
constexpr std::uint64_t kMaxChunkVisits = 1 << 20;

struct MngPlayer {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  int width = 0, height = 0;
  std::vector<std::uint8_t> canvas = {};  // blue, green, red, alpha
  mng_uint32 clock = 0;                   // virtual milliseconds
  mng_uint32 wait = 0;                    // the last timer asked for
  bool drawn = false;                     // the canvas changed since the last frame was taken
  std::vector<std::uint64_t> shown = {};  // milliseconds each frame stays
};

MngPlayer& PlayerOf(mng_handle handle) { return *static_cast<MngPlayer*>(mng_get_userdata(handle)); }

mng_ptr MNG_DECL Allocate(mng_size_t length) { return std::calloc(1, length); }  // libmng wants zeroed memory
void MNG_DECL Free(mng_ptr block, mng_size_t) { std::free(block); }
mng_bool MNG_DECL OpenStream(mng_handle) { return MNG_TRUE; }
mng_bool MNG_DECL CloseStream(mng_handle) { return MNG_TRUE; }

mng_bool MNG_DECL ReadData(mng_handle handle, mng_ptr target, mng_uint32 length, mng_uint32p read) {
  MngPlayer& p = PlayerOf(handle);
  const std::size_t n = std::min<std::size_t>(length, p.size - p.pos);
  std::memcpy(target, p.data + p.pos, n);
  p.pos += n;
  *read = static_cast<mng_uint32>(n);
  return MNG_TRUE;
}

mng_bool MNG_DECL ProcessHeader(mng_handle handle, mng_uint32 width, mng_uint32 height) {
  MngPlayer& p = PlayerOf(handle);
  if (!SizeAllowed(width, height) || !p.canvas.empty()) return MNG_FALSE;
  p.width = static_cast<int>(width), p.height = static_cast<int>(height);
  p.canvas.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return mng_set_canvasstyle(handle, MNG_CANVAS_BGRA8) == MNG_NOERROR ? MNG_TRUE : MNG_FALSE;
}

mng_ptr MNG_DECL CanvasLine(mng_handle handle, mng_uint32 line) {
  MngPlayer& p = PlayerOf(handle);
  if (line >= static_cast<mng_uint32>(p.height)) return MNG_NULL;
  return &p.canvas[static_cast<std::size_t>(line) * p.width * 4];
}

mng_bool MNG_DECL Refresh(mng_handle handle, mng_uint32, mng_uint32, mng_uint32, mng_uint32) {
  PlayerOf(handle).drawn = true;
  return MNG_TRUE;
}

mng_uint32 MNG_DECL TickCount(mng_handle handle) { return PlayerOf(handle).clock; }

mng_bool MNG_DECL SetTimer(mng_handle handle, mng_uint32 ms) {
  MngPlayer& p = PlayerOf(handle);
  p.wait = ms;
  p.clock += ms;
  return MNG_TRUE;
}

mng_bool MNG_DECL Error(mng_handle, mng_int32, mng_int8, mng_chunkid, mng_uint32, mng_int32, mng_int32, mng_pchar) {
  return MNG_FALSE;
}

bool Install(mng_handle h) {
  return mng_setcb_openstream(h, OpenStream) == MNG_NOERROR && mng_setcb_closestream(h, CloseStream) == MNG_NOERROR &&
         mng_setcb_readdata(h, ReadData) == MNG_NOERROR && mng_setcb_processheader(h, ProcessHeader) == MNG_NOERROR &&
         mng_setcb_getcanvasline(h, CanvasLine) == MNG_NOERROR && mng_setcb_refresh(h, Refresh) == MNG_NOERROR &&
         mng_setcb_gettickcount(h, TickCount) == MNG_NOERROR && mng_setcb_settimer(h, SetTimer) == MNG_NOERROR &&
         mng_setcb_errorproc(h, Error) == MNG_NOERROR;
}

bool TakeFrame(MngPlayer& p, KitImage& out) {
  if (out.frames.size() >= kMaxFrames || !SizeAllowed(p.width, p.height, out.frames.size() + 1)) return false;
  AddFrame(out, true);
  KitFrame& frame = out.frames.back();
  for (std::size_t i = 0; i < p.canvas.size() / 4; ++i) {
    std::memcpy(&frame.pixels[i * 3], &p.canvas[i * 4], 3);
    frame.alpha[i] = p.canvas[i * 4 + 3];
  }
  p.shown.push_back(0);
  p.drawn = false;
  return true;
}

bool Play(mng_handle h, MngPlayer& p, KitImage& out) {
  if (mng_read(h) != MNG_NOERROR || p.canvas.empty()) return false;
  const std::uint64_t playTime = mng_get_totalplaytime(h);
  const mng_uint32 layers = mng_get_totallayers(h);
  const std::size_t limit = layers != 0 ? std::min<std::size_t>(layers, kMaxFrames) : kMaxFrames;
  out.width = p.width, out.height = p.height;
  std::uint64_t elapsed = 0;
  mng_retcode rc = mng_display(h);
  for (;;) {
    if (p.drawn) {
      if (out.frames.size() == limit || (!out.frames.empty() && elapsed > playTime)) break;
      if (!TakeFrame(p, out)) return false;
    }
    if (rc != MNG_NEEDTIMERWAIT) break;
    elapsed += p.wait;
    if (!p.shown.empty()) p.shown.back() += p.wait;
    p.wait = 0;
    rc = mng_display_resume(h);
  }
  if (rc != MNG_NOERROR && rc != MNG_NEEDTIMERWAIT) return false;
  for (std::size_t i = 0; i < out.frames.size(); ++i)
    out.frames[i].delay = static_cast<int>(std::min<std::uint64_t>(p.shown[i] / 10, 0x7FFFFFFF));
  return !out.frames.empty();
}

}  // namespace

bool DecodeMng(const std::uint8_t* data, std::size_t size, KitImage& out) {
  static const std::uint8_t kSignature[8] = {0x8A, 'M', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  const std::vector<std::uint8_t> stream = BoundMngRepeats(data, size, kMaxFrames, kMaxChunkVisits);
  MngPlayer player{stream.data(), stream.size()};
  mng_handle h = mng_initialize(&player, Allocate, Free, MNG_NULL);
  if (h == MNG_NULL) return false;
  out.alphaValid = true;
  // The screen is taken as sRGB, so sRGB pictures are shown as stored.
  const bool ok = Install(h) && mng_set_srgb(h, MNG_TRUE) == MNG_NOERROR && Play(h, player, out);
  mng_cleanup(&h);
  if (!ok) return false;
  out.frameCount = static_cast<int>(out.frames.size());
  DropOpaqueAlpha(out);
  return true;
}

}  // namespace imagekit
