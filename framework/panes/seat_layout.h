// The seat model: chairs as the server numbers them, mapped to the four screen directions
// relative to the own chair (0 right, 1 top, 2 left, 3 bottom), and the seat plates that the
// table shows per direction (user, voice folder, highlight and banker marks).
//
// Portable: what the plates need of the program (seat records, folders, drawing, the
// options) comes through `SeatPlatesHost`.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "framework/lobby_records.h"

struct PlateRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class CSeatLayout {
 public:
  CSeatLayout() = default;
  virtual ~CSeatLayout() = default;

  void SetChairCount(int count) { chairCount_ = count; }
  int GetChairCount() const { return chairCount_; }
  void SetOwnChair(int chair) { ownChair_ = chair; }
  int GetOwnChair() const { return ownChair_; }

  virtual void GetOtherDirections(int direction, int* a, int* b) const;
  virtual void GetOpponentPair(int direction, int* p, int* q) const;
  virtual int ChairOfDirection(int direction) const;
  virtual int PrevDirection(int direction) const;
  virtual int NextDirection(int direction) const;
  virtual int OppositeDirection(int direction) const;
  // -1 for a chair that is not at the table or has no direction.
  virtual int DirectionOfChair(int chair) const;
  virtual int PrevChair(int chair) const;
  virtual int NextChair(int chair) const;
  virtual int OppositeChair(int chair) const;
  virtual int GetTableViewWidth() const { return 0; }
  virtual int GetTableViewHeight() const { return 0; }
  virtual void PlaySoundRes(int id, int flags) {}

  // Two layout words the mahjong layer keeps here; not read by the seat model.
  int layoutWords[2] = {4, 1};

 private:
  int chairCount_ = 4;
  int ownChair_ = 0;
};

// What one direction's plate shows.
struct SeatPlate {
  int userId = 0;
  int chair = -1;
  int voiceType = 0;
  std::string voiceFolder;  // "<exe dir>sound\<folder>\", empty when none was given
  std::string name;
  int highlight = 0;
  int banker = 0;
  int textX = 0, textY = 0, markX = 0, markY = 0;  // from the last drawing
};

class CSeatPlates;

class SeatPlatesHost {
 public:
  virtual ~SeatPlatesHost() = default;
  // The seat record of a chair (0-7); null when there is none.
  virtual const UserRecord* SeatRecord(int chair) = 0;
  virtual std::string ExeDir() = 0;  // with a trailing backslash
  // Names of the sub-folders of "<exe dir>Sound\", in the order found.
  virtual std::vector<std::string> ListVoiceFolders() = 0;
  // A random number in 0 .. n - 1 (n > 0).
  virtual int Random(int n) = 0;
  virtual int BankerChair() = 0;
  virtual int PlateWidth() { return 250; }
  virtual int PlateHeight() { return 24; }
  // The scene's area of a direction, in table-view coordinates.
  virtual PlateRect DirectionArea(int direction) = 0;
  // Redraws a plate: in view mode 1 the plate on the table view, otherwise the scene's label.
  virtual void RedrawPlate(CSeatPlates& plates, int direction) = 0;
  // Draws a plate on a DC (view mode 1 only).
  virtual void DrawPlate(CSeatPlates& plates, void* dc, int direction) {}
  // The table view's client size; 0 without one.
  virtual int TableViewWidth() { return 0; }
  virtual int TableViewHeight() { return 0; }
};

class CSeatPlates : public CSeatLayout {
 public:
  explicit CSeatPlates(SeatPlatesHost* host) : host_(host) {}

  void SetViewMode(int mode) { viewMode_ = mode; }
  int GetViewMode() const { return viewMode_; }
  SeatPlatesHost* Host() const { return host_; }
  int GetTableViewWidth() const override { return host_ ? host_->TableViewWidth() : 0; }
  int GetTableViewHeight() const override { return host_ ? host_->TableViewHeight() : 0; }

  virtual void DrawAllPlates(void* dc);
  virtual void FillSeats();
  virtual void AssignVoiceFolders();
  virtual PlateRect GetPlateRect(int direction);
  virtual void DrawPlate(void* dc, int direction);
  virtual void SetAllHighlighted(int value);
  virtual void SetAllBanker(int value);
  virtual void SetBanker(int chair, int value);
  virtual void RedrawPlate(int direction);
  virtual void ResetPlates();
  virtual int HighlightChair(int chair);
  virtual void Refresh() { ResetPlates(); }

  // Directions 0-3; null for any other.
  SeatPlate* Plate(int direction);
  // The directions that show a plate (the empty top is left out at three chairs).
  std::vector<int> ShownDirections() const;

 private:
  SeatPlatesHost* host_;
  int viewMode_ = 2;
  SeatPlate plates_[4];
};

// Takes a random element out of the group, or gives the fallback when the group is empty.
std::string DrawVoiceFolder(std::vector<std::string>* group, const std::string& fallback, SeatPlatesHost& host);
