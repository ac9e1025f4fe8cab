// The Windows side of the seat plates: the seat records, voice folders and random draws of
// the running program, the plate fonts in four orientations, the banker mark of the skin,
// and the plates drawn on the table view when it is drawn with plain Windows drawing.
// The mahjong layer supplies the banker, the areas and the scene's name labels.
#pragma once
#include <windows.h>

#include <random>
#include <string>

#include "framework/game_view.h"
#include "framework/panes/seat_layout.h"
#include "platform/gdi.h"

class SkinLibrary;

class SeatPlatesWinHost : public SeatPlatesHost {
 public:
  SeatPlatesWinHost();

  const UserRecord* SeatRecord(int chair) override;
  std::string ExeDir() override;
  std::vector<std::string> ListVoiceFolders() override;
  int Random(int n) override;
  void RedrawPlate(CSeatPlates& plates, int direction) override;
  void DrawPlate(CSeatPlates& plates, void* dc, int direction) override;

  // Normal (400, -16) and bold (700, -20) fonts: direction 0 turned to run downwards, 2
  // upwards, 1 and 3 level.
  void CreateFonts();
  // The skin's "MJ_ZHUANG": four square marks side by side, one per direction.
  void LoadBankerMark(SkinLibrary* skin);
  void SetBankerMark(HBITMAP mark) { bankerMark_ = mark; }
  void SetTableView(CGameTableView* view) { tableView_ = view; }
  int TableViewWidth() override { return tableView_ ? tableView_->GetClientWidth() : 0; }
  int TableViewHeight() override { return tableView_ ? tableView_->GetClientHeight() : 0; }
  void SetExeDir(const std::string& dir) { exeDir_ = dir; }
  void SeedRandom(unsigned seed) { random_.seed(seed); }
  HFONT Font(int direction, bool bold) const;

  // The scene's name label of a direction, redrawn in the engine-drawn view modes.
  virtual void DrawSeatName(int direction) {}

 private:
  ui::Font fonts_[2][4];
  HBITMAP bankerMark_ = nullptr;  // the skin library's
  CGameTableView* tableView_ = nullptr;
  std::string exeDir_;
  std::mt19937 random_;
};
