// Color-cycling strip: brushes, timer and painting.
#include "framework/color_cycle_bar.h"

static const UINT_PTR kCycleTimer = 1;

// The brushes are rebuilt after every color change, so painting always matches the bands.
void CColorCycleBar::SetColors(ColorRef base, ColorRef fade) {
  bands_.SetColors(base, fade);
  MakeBrushes();
}

void CColorCycleBar::MakeBrushes() {
  for (int i = 0; i < ColorBands::kCount; ++i) brushes_[size_t(i)].Reset(CreateSolidBrush(bands_.Bands()[size_t(i)]));
}

void CColorCycleBar::Start(unsigned milliseconds) {
  if (!hwnd_) return;
  // The old timer is killed first, so a second Start replaces the old period instead of running
  // two timers; the tick count starts again.
  KillTimer(hwnd_, kCycleTimer);
  SetTimer(hwnd_, kCycleTimer, milliseconds, nullptr);
  ticks_ = 0;
}

void CColorCycleBar::Stop() {
  if (hwnd_) KillTimer(hwnd_, kCycleTimer);
}

// Each tick rotates the colors, rebuilds the brushes and paints at once through a client DC,
// without invalidating. The timer id is not checked.
bool CColorCycleBar::OnTimer(UINT_PTR id) {
  bands_.Rotate();
  MakeBrushes();
  Paint();
  ++ticks_;
  return false;  // and the default handling
}

void CColorCycleBar::PaintInto(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  // The fade color fills the whole client area first and the bands are painted over it. A band
  // whose brush is still null, before the first SetColors, is skipped.
  ui::Brush fade(CreateSolidBrush(bands_.Fade()));
  FillRect(dc, &client, fade);
  for (int i = 0; i < ColorBands::kCount; ++i) {
    RECT band = client;
    int start = 0, end = 0;
    ColorBands::BandSpan(i, bands_.Horizontal() ? client.right : client.bottom, &start, &end);
    if (bands_.Horizontal()) {
      band.left = start;
      band.right = end;
    } else {
      band.top = start;
      band.bottom = end;
    }
    if (brushes_[size_t(i)]) FillRect(dc, &band, brushes_[size_t(i)]);
  }
}

void CColorCycleBar::Paint() {
  if (!hwnd_) return;
  ui::ClientDC dc(hwnd_);
  PaintInto(dc);
}

bool CColorCycleBar::OnPaint() {
  ui::PaintDC dc(hwnd_);
  PaintInto(dc);
  return true;
}
