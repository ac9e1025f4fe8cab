// GIF through giflib. Frames are composed on the logical screen as a viewer shows them
// (disposal: keep, restore to background, restore previous). The palette is the global
// color map (else the first frame's) with the colors of local maps added while there
// is room; other colors go to the nearest entry. The transparent index is the first one
// a frame declares.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/imagekit/kit_internal.h"

namespace imagekit {
namespace {

// This is giflib's read callback. A negative request reads nothing, and the return value is the
// number of bytes the stream delivered.
int ReadFromMemory(GifFileType* gif, GifByteType* target, int length) {
  auto* source = static_cast<MemoryStream*>(gif->UserData);
  return static_cast<int>(source->Read(target, static_cast<std::size_t>(length < 0 ? 0 : length)));
}

int Nearest(const std::vector<std::uint8_t>& palette, const GifColorType& c) {
  int best = 0;
  long bestDistance = -1;
  // Uses squared RGB distance. Only a strictly smaller distance replaces the best entry, so the
  // first of several equal entries wins.
  for (std::size_t i = 0; i + 2 < palette.size(); i += 3) {
    const long dr = palette[i] - c.Red, dg = palette[i + 1] - c.Green, db = palette[i + 2] - c.Blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) best = static_cast<int>(i / 3), bestDistance = distance;
  }
  return best;
}

// The image palette: the global map (or the first frame's), then the colors of local
// maps that it lacks while there is room.
void BuildPalette(const GifFileType* gif, KitImage& out) {
  auto find = [&](const GifColorType& c) {
    for (std::size_t i = 0; i + 2 < out.palette.size(); i += 3)
      if (out.palette[i] == c.Red && out.palette[i + 1] == c.Green && out.palette[i + 2] == c.Blue) return true;
    return false;
  };
  // The base map goes first so its indices stay unchanged; frames drawn with it need no remapping.
  const ColorMapObject* first = gif->SColorMap ? gif->SColorMap : gif->SavedImages[0].ImageDesc.ColorMap;
  for (int i = 0; i < first->ColorCount && i < 256; ++i)
    out.palette.insert(out.palette.end(), {first->Colors[i].Red, first->Colors[i].Green, first->Colors[i].Blue});
  for (int f = 0; f < gif->ImageCount; ++f) {
    const ColorMapObject* local = gif->SavedImages[f].ImageDesc.ColorMap;
    // A local color is appended only while fewer than 256 entries exist and only if it is not
    // already present. A frame that uses the base map adds nothing.
    for (int i = 0; local != nullptr && local != first && i < local->ColorCount; ++i)
      if (out.palette.size() < 256 * 3 && !find(local->Colors[i]))
        out.palette.insert(out.palette.end(), {local->Colors[i].Red, local->Colors[i].Green, local->Colors[i].Blue});
  }
}

// Index map of one frame's colors onto the image palette.
std::vector<std::uint8_t> FrameMap(const SavedImage& frame, const ColorMapObject* first, const KitImage& out) {
  // The map starts as the identity, which is correct for a frame with no local map or with the
  // base map itself.
  std::vector<std::uint8_t> map(256);
  for (int i = 0; i < 256; ++i) map[i] = static_cast<std::uint8_t>(i);
  const ColorMapObject* local = frame.ImageDesc.ColorMap;
  if (local == nullptr || local == first) return map;
  for (int i = 0; i < local->ColorCount && i < 256; ++i)
    map[i] = static_cast<std::uint8_t>(Nearest(out.palette, local->Colors[i]));
  return map;
}

void DrawFrame(const SavedImage& frame, const std::vector<std::uint8_t>& map, const GraphicsControlBlock& control,
               const KitImage& out, std::vector<std::uint8_t>& canvas) {
  const GifImageDesc& d = frame.ImageDesc;
  for (int y = 0; y < d.Height; ++y) {
    for (int x = 0; x < d.Width; ++x) {
      const int cx = d.Left + x, cy = d.Top + y;
      // Frame pixels beyond the logical screen are clipped. FramesFit has already ruled out
      // negative offsets.
      if (cx >= out.width || cy >= out.height) continue;
      const int index = frame.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
      // Transparent pixels leave the canvas unchanged, so earlier frames show through.
      if (index == control.TransparentColor) continue;
      canvas[static_cast<std::size_t>(cy) * out.width + cx] = map[index];
    }
  }
}

void Dispose(const SavedImage& frame, int mode, int background, const KitImage& out,
             const std::vector<std::uint8_t>& before, std::vector<std::uint8_t>& canvas) {
  // Unspecified and keep modes leave this frame's pixels on the canvas for the next frame.
  if (mode != DISPOSE_BACKGROUND && mode != DISPOSE_PREVIOUS) return;
  const GifImageDesc& d = frame.ImageDesc;
  for (int y = d.Top; y < d.Top + d.Height && y < out.height; ++y)
    for (int x = d.Left; x < d.Left + d.Width && x < out.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * out.width + x;
      // Restore-previous brings back the canvas from before this frame was drawn.
      // Restore-background fills the frame's rectangle with the background index.
      canvas[at] = mode == DISPOSE_PREVIOUS ? before[at] : static_cast<std::uint8_t>(background);
    }
}

bool Compose(GifFileType* gif, KitImage& out) {
  // Without any color map there are no colors to build a palette from, so composing fails.
  const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : gif->SavedImages[0].ImageDesc.ColorMap;
  if (map == nullptr) return false;
  BuildPalette(gif, out);
  std::vector<GraphicsControlBlock> controls(gif->ImageCount);
  for (int f = 0; f < gif->ImageCount; ++f) {
    // Each entry is initialized before reading, so frames without a control extension still hold
    // defined values.
    controls[f] = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, f, &controls[f]);
  }
  std::vector<std::vector<std::uint8_t>> maps;
  for (int f = 0; f < gif->ImageCount; ++f) {
    maps.push_back(FrameMap(gif->SavedImages[f], map, out));
    const int clear = controls[f].TransparentColor;
    // The transparent index comes from the first frame that declares one, mapped into the image
    // palette. For example, if frame 0 has none and frame 1 has local index 3, nearest to palette
    // entry 10, the result is 10.
    if (out.transparentIndex < 0 && clear >= 0 && clear < 256) out.transparentIndex = maps[f][clear];
  }
  // With a transparent index, cleared areas become transparent; without one, they take the
  // screen's background color index.
  const int background = out.transparentIndex >= 0 ? out.transparentIndex : gif->SBackGroundColor;
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(out.width) * out.height,
                                   static_cast<std::uint8_t>(background));
  for (int f = 0; f < gif->ImageCount; ++f) {
    // This copy of the canvas from before drawing is what restore-previous disposal brings back.
    const std::vector<std::uint8_t> before = canvas;
    DrawFrame(gif->SavedImages[f], maps[f], controls[f], out, canvas);
    AddFrame(out, false);
    // Each output frame is a full snapshot of the canvas after drawing, taken before disposal
    // changes it for the next frame.
    out.frames.back().pixels = canvas;
    out.frames.back().delay = controls[f].DelayTime;
    Dispose(gif->SavedImages[f], controls[f].DisposalMode, background, out, before, canvas);
  }
  out.frameCount = gif->ImageCount;
  return true;
}

bool FramesFit(const GifFileType* gif) {
  for (int f = 0; f < gif->ImageCount; ++f) {
    const GifImageDesc& d = gif->SavedImages[f].ImageDesc;
    if (d.Left < 0 || d.Top < 0 || d.Width <= 0 || d.Height <= 0 || gif->SavedImages[f].RasterBits == nullptr)
      return false;
  }
  return true;
}

bool SkipSubBlocks(ByteReader& in) {
  for (int length = in.U8(); length != 0 && !in.failed; length = in.U8()) in.Skip(length);
  return !in.failed;
}

// Walks the block structure before giflib allocates anything: every frame must be of an
// allowed size, and all frames together too.
bool FramesAllowed(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  // Skips the signature, version, screen width and height to reach the packed flags. Bit 7 says a
  // global color table follows, taking 3 * 2^(n+1) bytes.
  in.Skip(10);
  const std::uint8_t flags = in.U8();
  in.Skip(2);
  if (flags & 0x80) in.Skip(3u << ((flags & 7) + 1));
  std::uint64_t pixels = 0;
  while (!in.failed) {
    const std::uint8_t block = in.U8();
    // 0x3B is the trailer, 0x21 an extension (a label byte, then sub-blocks), and 0x2C an image
    // descriptor.
    if (block == 0x3B) return true;
    if (block == 0x21) {
      in.U8();
      if (!SkipSubBlocks(in)) return false;
    } else if (block == 0x2C) {
      // Skips the left and top offsets, then reads the width, height and packed byte.
      in.Skip(4);
      const int width = in.U16(), height = in.U16();
      const std::uint8_t local = in.U8();
      if (!SizeAllowed(width, height)) return false;
      pixels += static_cast<std::uint64_t>(width) * height;
      // kMaxPixels bounds the sum over all frames, so many small frames are refused once their
      // areas add up past it.
      if (pixels > kMaxPixels) return false;
      if (local & 0x80) in.Skip(3u << ((local & 7) + 1));
      // Reads the LZW minimum code size byte; the image data sub-blocks follow.
      in.U8();
      if (!SkipSubBlocks(in)) return false;
    } else {
      return !in.failed;  // giflib decides what an unknown block means
    }
  }
  return true;  // a file cut short: giflib reports what it can read
}

}  // namespace

bool DecodeGif(const std::uint8_t* data, std::size_t size, KitImage& out) {
  if (size < 6 || std::memcmp(data, "GIF", 3) != 0 || !FramesAllowed(data, size)) return false;
  MemoryStream source{data, size};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
  if (gif == nullptr) return false;
  // The screen size is checked before DGifSlurp reads the frames, and checked again together with
  // the frame count afterwards.
  bool ok = SizeAllowed(gif->SWidth, gif->SHeight) && DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0 &&
            SizeAllowed(gif->SWidth, gif->SHeight, gif->ImageCount) && FramesFit(gif);
  if (ok) {
    out.width = gif->SWidth, out.height = gif->SHeight;
    ok = Compose(gif, out);
  }
  // The file is closed on both paths. out holds its own copies of palette and pixels, so nothing
  // refers into giflib afterwards.
  DGifCloseFile(gif, &error);
  return ok;
}

}  // namespace imagekit
