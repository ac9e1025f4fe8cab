/*
 * Paints GradientBands onto a DC, choosing the method from the device. Below 8 bits without a
 * palette, one solid fill in the first colour covers start..end. Palette devices get at most
 * kPaletteSteps steps, and with usePalette_ set a palette made once by MakePalette from the same
 * steps is selected; other devices get every band at full precision.
 */
#include "framework/widgets/gradient_fill.h"

#include <vector>

namespace {

void FillBand(HDC dc, const BandRectangle& r, COLORREF color) {
  const RECT rect = {r.left, r.top, r.right, r.bottom};
  const COLORREF old = SetBkColor(dc, color);
  // ETO_OPAQUE with no text fills the rectangle in the background colour without creating a brush.
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);  // a solid fill
  SetBkColor(dc, old);
}

}  // namespace

void CGradientFill::MakePalette() {
  BandList bands;
  // Each palette entry is one band of a gradient kPaletteSteps long, so the palette holds the same
  // colours that Draw uses on palette devices.
  BuildSegments(&bands, kPaletteSteps, 0, -1, kPaletteSteps);
  std::vector<BYTE> memory(sizeof(LOGPALETTE) + bands.size() * sizeof(PALETTEENTRY));
  LOGPALETTE* logical = reinterpret_cast<LOGPALETTE*>(memory.data());
  // 0x300 is the version value LOGPALETTE requires.
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(bands.size());
  for (size_t i = 0; i < bands.size(); ++i)
    logical->palPalEntry[i] = {static_cast<BYTE>(RedOf(bands[i].color)), static_cast<BYTE>(GreenOf(bands[i].color)),
                               static_cast<BYTE>(BlueOf(bands[i].color)), 0};
  palette_.Reset(CreatePalette(logical));
}

void CGradientFill::Draw(HDC dc, int left, int top, int right, int bottom, int start, int end, int offset) {
  if (Colors().empty()) return;
  const bool palette = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
  if (!palette && GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) < 8) {
    FillBand(dc, BandRect(left, top, right, bottom, start, end), Colors()[0]);
    return;
  }
  const bool vertical = Direction() == kTopToBottom || Direction() == kBottomToTop;
  const int extent = vertical ? bottom - top : right - left;
  if (end == -1) end = extent;
  // Scale stretches the gradient relative to the drawn extent: an extent of 200 at scale 1.5
  // builds a gradient 300 long and draws the part up to end.
  const int fullLength = static_cast<int>(extent * Scale());
  BandList bands;
  BuildBands(&bands, offset, fullLength, start, end, palette ? kPaletteSteps : kNoStepLimit);
  HPALETTE previous = nullptr;
  const bool ownPalette = palette && usePalette_;
  if (ownPalette) {
    if (!palette_) MakePalette();
    previous = SelectPalette(dc, palette_, FALSE);
    RealizePalette(dc);
  }
  // Bands are laid end to end from start, matching the clipping in BuildBands.
  int position = start;
  for (const GradientBand& band : bands) {
    const BandRectangle r = BandRect(left, top, right, bottom, position, position + band.width);
    if (palette) {
      const RECT rect = {r.left, r.top, r.right, r.bottom};
      // The 0x02000000 bit makes a palette-relative colour, so the brush takes the nearest entry
      // of the selected palette.
      ui::Brush brush(CreateSolidBrush(ownPalette ? (band.color | 0x02000000) : band.color));
      FillRect(dc, &rect, brush);
    } else {
      FillBand(dc, r, band.color);
    }
    position += band.width;
  }
  // The previous palette goes back so the DC is left as it was received.
  if (previous) SelectPalette(dc, previous, FALSE);
}
