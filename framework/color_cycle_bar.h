// The wait bar's animated strip: six color bands that shift by one on every timer tick.
// Bound to a static control of the wait-bar dialog.
#pragma once
#include <array>

#include "framework/color_bands.h"
#include "platform/gdi.h"
#include "platform/window.h"

class CColorCycleBar : public ui::Window {
 public:
  // Stores both colors and rebuilds the bands and brushes; does not repaint.
  void SetColors(ColorRef base, ColorRef fade);
  void Start(unsigned milliseconds);
  void Stop();
  // Paints the whole strip through a client DC.
  void Paint();
  const ColorBands& Bands() const { return bands_; }
  // Ticks received since the last Start (for the owner's and tests' use).
  int Ticks() const { return ticks_; }

 protected:
  bool OnTimer(UINT_PTR id) override;
  bool OnPaint() override;

 private:
  void PaintInto(HDC dc);
  void MakeBrushes();
  ColorBands bands_;
  std::array<ui::Brush, ColorBands::kCount> brushes_;
  int ticks_ = 0;
};
