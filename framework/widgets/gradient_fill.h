// Paints a GradientBands gradient into a rectangle of a device context as solid bands; on
// palette screens it can make and realise a palette of the gradient's colors.
#pragma once
#include <windows.h>

#include "framework/widgets/gradient_bands.h"
#include "platform/gdi.h"

class CGradientFill : public GradientBands {
 public:
  static constexpr int kPaletteSteps = 236;

  // Paints the stretch from start to end (end -1: the whole extent) over the rectangle.
  virtual void Draw(HDC dc, int left, int top, int right, int bottom, int start, int end, int offset);
  void SetUsePalette(int use) { usePalette_ = use; }
  HPALETTE Palette() const { return palette_.Get(); }

 protected:
  void OnColorsChanged() override { palette_.Reset(); }

 private:
  void MakePalette();
  int usePalette_ = 0;
  ui::GdiObject<HPALETTE> palette_;
};
