/*
 * Serves the seat plates on Windows. Seat records come from the current pane host's lobby, voice
 * folders from the sub-folders of the program's Sound folder, and random draws from a Mersenne
 * Twister seeded with the clock. Plates are drawn centred in their rectangle with rotated fonts
 * that are created on the first draw, plus an optional banker square cut from the skin's strip. A
 * redraw paints the table view's background and the plate into a memory bitmap, then copies just
 * the plate rectangle to the window.
 */
#include "framework/panes/seat_plates_win.h"

#include <ctime>

#include "framework/panes/pane_host.h"
#include "framework/skin_library.h"
#include "framework/skin_win.h"
#include "framework/sys_utils_win.h"

namespace {

// Escapement in tenths of a degree, per direction.
constexpr int kEscapement[4] = {2700, 0, 900, 0};

// The way a glyph's foot points, per direction (for placing the baseline).
constexpr POINT kGlyphDown[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, 1}};

}  // namespace

// Seeding from the clock varies the draws between runs; SeedRandom replaces the seed.
SeatPlatesWinHost::SeatPlatesWinHost() : random_(unsigned(std::time(nullptr))) {}

const UserRecord* SeatPlatesWinHost::SeatRecord(int chair) {
  if (chair < 0 || chair >= kMaxSeats) return nullptr;
  return &CurrentPaneHost().Lobby().Seat(chair);
}

std::string SeatPlatesWinHost::ExeDir() {
  // A directory given through SetExeDir wins. Otherwise the module path is cut after its last
  // backslash on each call, keeping that backslash; a path with no backslash gives an empty
  // string.
  if (!exeDir_.empty()) return exeDir_;
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir = path;
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

std::vector<std::string> SeatPlatesWinHost::ListVoiceFolders() {
  return WindowsSkinFiles().SubFolders(ExeDir() + "Sound\\");
}

// n of 0 or less returns 0 instead of taking a modulo by zero.
int SeatPlatesWinHost::Random(int n) { return n > 0 ? int(random_() % unsigned(n)) : 0; }

void SeatPlatesWinHost::CreateFonts() {
  LOGFONTA base = {};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof base, &base);
  for (int bold = 0; bold < 2; ++bold)
    for (int d = 0; d < 4; ++d) {
      LOGFONTA lf = base;
      lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
      lf.lfHeight = bold ? -20 : -16;
      // Escapement and orientation are set equal so the glyphs turn with the line; only the turned
      // fonts get CLIP_LH_ANGLES.
      lf.lfEscapement = lf.lfOrientation = kEscapement[d];
      if (kEscapement[d]) lf.lfClipPrecision |= CLIP_LH_ANGLES;
      fonts_[bold][d].Reset(CreateFontIndirectA(&lf));
    }
}

HFONT SeatPlatesWinHost::Font(int direction, bool bold) const {
  return direction >= 0 && direction < 4 ? fonts_[bold ? 1 : 0][direction].Get() : nullptr;
}

void SeatPlatesWinHost::LoadBankerMark(SkinLibrary* skin) {
  bankerMark_ = skin ? static_cast<HBITMAP>(skin->GetBitmapRes("MJ_ZHUANG")) : nullptr;
}

void SeatPlatesWinHost::DrawPlate(CSeatPlates& plates, void* dcHandle, int direction) {
  SeatPlate* plate = plates.Plate(direction);
  HDC dc = static_cast<HDC>(dcHandle);
  if (!plate || !dc) return;
  // A missing normal font for this direction makes all eight fonts get created.
  if (!Font(direction, false)) CreateFonts();
  const PlateRect r = plates.GetPlateRect(direction);
  const bool vertical = direction == 0 || direction == 2;
  const int h = PlateHeight();
  RECT text = {r.left, r.top, r.right, r.bottom};
  if (plate->banker) {
    // The mark takes the square where the text begins.
    POINT mark = direction == 2 ? POINT{r.left, r.bottom - h} : POINT{r.left, r.top};
    plate->markX = mark.x;
    plate->markY = mark.y;
    if (direction == 2)
      text.bottom -= h;
    else if (vertical)
      text.top += h;
    else
      text.left += h;
    // A mark strip without this direction's square draws none (never the black outside it).
    BITMAP strip = {};
    // The strip holds one h-square per direction. Direction 2 with h 24 needs a strip at least 72
    // pixels wide and reads from x 48.
    if (bankerMark_ && GetObject(bankerMark_, sizeof strip, &strip) && strip.bmWidth >= (direction + 1) * h &&
        strip.bmHeight >= h) {
      ui::MemoryDC source(dc);
      ui::SelectObjectScope bitmap(source, bankerMark_);
      // Magenta pixels are the color key and are left out.
      BlitColorKeyed(dc, mark.x, mark.y, h, h, source, direction * h, 0, RGB(255, 0, 255));
    }
  }
  ui::SelectObjectScope font(dc, Font(direction, false));
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  // Half of ascent minus descent moves the baseline along the glyph's foot direction, so the
  // text's middle lands on the area's centre. For example, ascent 13 and descent 3 shift it 5
  // pixels down for level text, and sideways for turned text.
  const int shift = (metrics.tmAscent - metrics.tmDescent) / 2;
  plate->textX = (text.left + text.right) / 2 + kGlyphDown[direction].x * shift;
  plate->textY = (text.top + text.bottom) / 2 + kGlyphDown[direction].y * shift;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, plate->highlight ? RGB(255, 255, 0) : RGB(255, 255, 255));
  // The previous alignment is restored after the text is drawn.
  UINT align = SetTextAlign(dc, TA_CENTER | TA_BASELINE);
  TextOutA(dc, plate->textX, plate->textY, plate->name.c_str(), int(plate->name.size()));
  SetTextAlign(dc, align);
}

void SeatPlatesWinHost::RedrawPlate(CSeatPlates& plates, int direction) {
  // Outside view mode 1 only the scene's name label is redrawn.
  if (plates.GetViewMode() != 1) {
    DrawSeatName(direction);
    return;
  }
  if (!tableView_ || !tableView_->Handle()) return;
  const PlateRect p = plates.GetPlateRect(direction);
  RECT r = {p.left, p.top, p.right, p.bottom};
  HWND view = tableView_->Handle();
  // The rectangle is invalidated without erasing, then repainted at once. Background and plate are
  // drawn into a client-sized memory bitmap, and only the plate rectangle is copied to the screen.
  InvalidateRect(view, &r, FALSE);
  RECT client;
  GetClientRect(view, &client);
  ui::ClientDC screen(view);
  ui::MemoryDC memory(screen);
  ui::Bitmap canvas(CreateCompatibleBitmap(screen, client.right, client.bottom));
  ui::SelectObjectScope select(memory, canvas);
  tableView_->PaintBackground(memory, r);
  DrawPlate(plates, memory.Get(), direction);
  BitBlt(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
}
