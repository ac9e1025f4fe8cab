/*
 * Maps between server chair numbers and the four screen directions around the own chair; at three
 * chairs the top direction stays unused. It also keeps one plate per direction. Each plate is
 * filled from the host's seat records and given a random voice folder per voice type. Plates are
 * highlighted, marked as banker, and drawn or redrawn through the host. FillSeats needs the chair
 * count and own chair set first, because each plate's chair comes from ChairOfDirection.
 * ResetPlates reads the host's banker chair when it runs.
 */
#include "framework/panes/seat_layout.h"

#include "framework/app_files.h"

void CSeatLayout::GetOtherDirections(int direction, int* a, int* b) const {
  *a = *b = -1;
  if (direction < 0 || direction > 3) return;
  // At four chairs a side direction (0 or 2) gets top and bottom (1, 3), and a level direction
  // gets the two sides (0, 2).
  if (chairCount_ == 4) {
    bool side = direction == 0 || direction == 2;
    *a = side ? 1 : 0;
    *b = side ? 3 : 2;
  } else if (chairCount_ == 3) {
    // Rows are indexed by direction and name two other directions; for example, direction 2 gives
    // 0 and 3.
    static const int pairs[4][2] = {{2, 3}, {0, 2}, {0, 3}, {0, 2}};
    *a = pairs[direction][0];
    *b = pairs[direction][1];
  }
}

void CSeatLayout::GetOpponentPair(int direction, int* p, int* q) const {
  // Directions 0-2 each have a fixed pair; any other direction leaves both outputs as the caller
  // passed them.
  switch (direction) {
    case 0:
      *p = 2;
      *q = 1;
      break;
    case 1:
      *p = 0;
      *q = 2;
      break;
    case 2:
      *p = 0;
      *q = 1;
      break;
    default:
      break;
  }
  if (chairCount_ == 3 && *p == 1) {
    *p = *q;
    *q = 1;
  }
}

int CSeatLayout::ChairOfDirection(int direction) const {
  switch (direction) {
    case 0:
      // The next chair lies in direction 0 and the previous chair in direction 2.
      return NextChair(ownChair_);
    case 1:
      return OppositeChair(ownChair_);
    case 2:
      return PrevChair(ownChair_);
    case 3:
      return ownChair_;
    default:
      return -1;
  }
}

int CSeatLayout::PrevDirection(int direction) const {
  // At three chairs direction 1 is skipped both ways, so 0 and 2 are neighbours: PrevDirection(2)
  // is 0 and NextDirection(0) is 2.
  if (chairCount_ == 3 && direction == 2) return 0;
  // Adding 3 instead of subtracting 1 keeps direction 0 in range: (0 + 3) % 4 = 3.
  return (direction + 3) % 4;
}

int CSeatLayout::NextDirection(int direction) const {
  if (chairCount_ == 3 && direction == 0) return 2;
  return (direction + 1) % 4;
}

int CSeatLayout::OppositeDirection(int direction) const { return (direction + 2) % 4; }

int CSeatLayout::DirectionOfChair(int chair) const {
  // A chair beyond the table has no direction (at three chairs the opposite of chair 1
  // would otherwise be chair 3, which does not exist).
  if (chair < 0 || chair >= chairCount_) return -1;
  // The own chair is checked first. With two chairs, next and previous are the same chair, and it
  // gets direction 0 because that test comes before the one for 2.
  if (chair == ownChair_) return 3;
  if (chair == NextChair(ownChair_)) return 0;
  if (chair == PrevChair(ownChair_)) return 2;
  if (chair == OppositeChair(ownChair_)) return 1;
  return -1;
}

// Adding chairCount_ before subtracting keeps chair 0 from going negative: at 3 chairs
// PrevChair(0) = (3 + 0 - 1) % 3 = 2. A count of 0 gives -1 instead of dividing by zero.
int CSeatLayout::PrevChair(int chair) const { return chairCount_ > 0 ? (chairCount_ + chair - 1) % chairCount_ : -1; }
int CSeatLayout::NextChair(int chair) const { return chairCount_ > 0 ? (chair + 1) % chairCount_ : -1; }
// Always counts on four seats, whatever the chair count.
int CSeatLayout::OppositeChair(int chair) const { return (chair + 2) % 4; }

SeatPlate* CSeatPlates::Plate(int direction) { return direction >= 0 && direction < 4 ? &plates_[direction] : nullptr; }

std::vector<int> CSeatPlates::ShownDirections() const {
  std::vector<int> out;
  for (int d = 0; d < 4; ++d)
    if (!(GetChairCount() == 3 && d == 1)) out.push_back(d);
  return out;
}

void CSeatPlates::DrawAllPlates(void* dc) {
  for (int d : ShownDirections()) DrawPlate(dc, d);
}

void CSeatPlates::FillSeats() {
  // Every plate is cleared first, so a direction that is not shown, or a chair with no record,
  // keeps the empty defaults.
  for (SeatPlate& p : plates_) p = SeatPlate();
  for (int d : ShownDirections()) {
    SeatPlate& plate = plates_[d];
    plate.chair = ChairOfDirection(d);
    if (const UserRecord* r = host_->SeatRecord(plate.chair)) {
      plate.userId = r->userId;
      plate.voiceType = r->voiceType;
      // The name field may have no terminator, so the length is capped at the field's size.
      plate.name.assign(r->name, strnlen(r->name, sizeof r->name));
    }
  }
  // Runs after the loop so that every plate's voice type is known before folders are drawn.
  AssignVoiceFolders();
}

std::string DrawVoiceFolder(std::vector<std::string>* group, const std::string& fallback, SeatPlatesHost& host) {
  if (group->empty()) return fallback;
  // A value from the host outside the group is pulled back to 0, so the erase below stays inside
  // the vector.
  int index = host.Random(int(group->size()));
  if (index < 0 || index >= int(group->size())) index = 0;
  std::string folder = (*group)[index];
  // Erasing the drawn folder keeps two seats of one type from sharing a folder until the group
  // runs out; after that, the fallback is handed out.
  group->erase(group->begin() + index);
  return folder;
}

void CSeatPlates::AssignVoiceFolders() {
  std::vector<std::string> groups[2];
  SplitVoiceFolders(host_->ListVoiceFolders(), &groups[0], &groups[1]);
  // With no folders at all, every plate keeps an empty voiceFolder.
  if (groups[0].empty() && groups[1].empty()) return;
  // Each fallback is the first folder of its group, taken before any draw shrinks the group.
  const std::string fallbacks[2] = {groups[0].empty() ? std::string() : groups[0].front(),
                                    groups[1].empty() ? std::string() : groups[1].front()};
  const std::string base = host_->ExeDir() + "sound\\";
  // Draws follow server chair order. A chair with no direction yields a null plate and is skipped,
  // and so is a voice type other than 0 or 1.
  for (int chair = 0; chair < GetChairCount(); ++chair) {
    SeatPlate* plate = Plate(DirectionOfChair(chair));
    if (!plate || plate->voiceType < 0 || plate->voiceType > 1) continue;
    int type = plate->voiceType;
    std::string folder = DrawVoiceFolder(&groups[type], fallbacks[type], *host_);
    if (!folder.empty()) plate->voiceFolder = base + folder + "\\";
  }
}

PlateRect CSeatPlates::GetPlateRect(int direction) {
  const PlateRect area = host_->DirectionArea(direction);
  const int w = host_->PlateWidth(), h = host_->PlateHeight();
  // Each plate sits just outside its area's edge and is centred on that edge. Side plates are h
  // wide and w tall: with w 250 and midY 300, direction 0 spans y 175 to 425. An unknown direction
  // returns an all-zero rect.
  const int midY = (area.top + area.bottom) / 2, midX = (area.left + area.right) / 2;
  PlateRect r;
  switch (direction) {
    case 0:
      r = {area.right, midY - w / 2, area.right + h, midY - w / 2 + w};
      break;
    case 2:
      r = {area.left - h, midY - w / 2, area.left, midY - w / 2 + w};
      break;
    case 1:
      r = {midX - w / 2, area.bottom, midX - w / 2 + w, area.bottom + h};
      break;
    case 3:
      r = {midX - w / 2, area.top - h, midX - w / 2 + w, area.top};
      break;
    default:
      break;
  }
  return r;
}

void CSeatPlates::DrawPlate(void* dc, int direction) {
  // Only view mode 1 draws here; otherwise nothing is drawn on the DC.
  if (viewMode_ == 1 && Plate(direction)) host_->DrawPlate(*this, dc, direction);
}

void CSeatPlates::SetAllHighlighted(int value) {
  for (SeatPlate& p : plates_) p.highlight = value;
}

void CSeatPlates::SetAllBanker(int value) {
  for (SeatPlate& p : plates_) p.banker = value;
}

void CSeatPlates::SetBanker(int chair, int value) {
  if (SeatPlate* p = Plate(DirectionOfChair(chair))) p->banker = value;
}

void CSeatPlates::RedrawPlate(int direction) {
  if (Plate(direction)) host_->RedrawPlate(*this, direction);
}

void CSeatPlates::ResetPlates() {
  // Order matters: all banker marks are cleared before the host's banker chair is marked, so at
  // most that one plate carries the mark. Every plate is highlighted, then each shown direction is
  // redrawn.
  SetAllBanker(0);
  SetAllHighlighted(1);
  SetBanker(host_->BankerChair(), 1);
  for (int d : ShownDirections()) RedrawPlate(d);
}

int CSeatPlates::HighlightChair(int chair) {
  // Returns the highlighted direction, or -1 when the chair has no plate; other plates keep their
  // highlight.
  int direction = DirectionOfChair(chair);
  SeatPlate* p = Plate(direction);
  if (!p) return -1;
  p->highlight = 1;
  RedrawPlate(direction);
  return direction;
}
