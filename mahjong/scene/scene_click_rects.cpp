/*
 * Collects the click targets a test program can use right now, and turns them into one text line
 * and back. ListClickRects walks the own row first and then the fixed button table. It keeps a
 * rectangle only when ReachableRect maps its entity's world corners to view coordinates and the
 * canvas hit test at the centre returns that same entity. FormatClickRects writes the format that
 * ParseClickRects reads.
 */
#include "mahjong/scene/scene_click_rects.h"

#include <cstdio>
#include <sstream>

#include "engine/control_record.h"
#include "engine/entity.h"
#include "mahjong/scene/scene_game.h"

namespace {

// One row of the button table: the interface entry to look up and the name written for it. A
// nonzero claim number adds the offered check.
struct NamedButton {
  int entry;
  const char* name;
  int claim;  // the claim button's number, 0 for the others
};
// The screenshot button follows the auto-play button in the interface table.
constexpr NamedButton kButtons[] = {
    {kUiPungButton, "pung", CMJSceneBase::kButtonPung},
    {kUiKongButton, "kong", CMJSceneBase::kButtonKong},
    {kUiChowButton, "chow", CMJSceneBase::kButtonChow},
    {kUiWinButton, "win", CMJSceneBase::kButtonWin},
    {kUiPassButton, "pass", CMJSceneBase::kButtonPass},
    {kUiStartButton, "start", 0},
    {kUiWatchButton, "watch", 0},
    {kUiAutoPlayButton - 3, "music", 0},
    {kUiAutoPlayButton - 2, "style", 0},
    {kUiAutoPlayButton - 1, "sort", 0},
    {kUiAutoPlayButton, "autoplay", 0},
    {kUiAutoPlayButton + 1, "screenshot", 0},
};

// The entity's drawn rectangle on the view, when a click on its centre reaches it.
bool ReachableRect(CMJGameScene& scene, const engine::Entity* e, ClickRect* out) {
  if (!e || !e->IsPlaced() || !e->IsVisible() || e->GetWidth() <= 0 || e->GetHeight() <= 0) return false;
  const engine::Point lt = scene.GetCanvas().WorldToScreen(e->GetLayer(), e->GetLeft(), e->GetTop());
  const engine::Point rb = scene.GetCanvas().WorldToScreen(e->GetLayer(), e->GetRight(), e->GetBottom());
  // The name already in out is kept; out is overwritten only when the centre hit test succeeds.
  ClickRect r{out->name, lt.x, lt.y, rb.x, rb.y};
  // A rectangle from (100, 200) to (140, 260) is tested at (120, 230); any other entity on top at
  // that point drops it.
  if (scene.GetCanvas().HitTest(r.CentreX(), r.CentreY()) != e->GetId()) return false;
  *out = r;
  return true;
}

}  // namespace

std::vector<ClickRect> ListClickRects(CMJGameScene& scene) {
  std::vector<ClickRect> rects;
  const TileRecord* row = scene.Tables().m_aHand[CMJSceneBase::kOwnView];
  for (int place = 0; place < scene.GetHandSlotCount(); ++place) {
    const TileRecord& t = row[place];
    if (!t.bPresent || !t.bStanding || t.bLocked) continue;  // a locked tile ignores clicks
    // Place 3 holding face 17 is named tile3/17.
    ClickRect r{"tile" + std::to_string(place) + "/" + std::to_string(t.nFace), 0, 0, 0, 0};
    if (ReachableRect(scene, scene.SlotEntity(t.nObject), &r)) rects.push_back(r);
  }
  for (const NamedButton& b : kButtons) {
    const engine::ControlRecord* control = scene.UiControl(b.entry);
    // A claim button that is not offered still shows, dimmed, and takes no click.
    if (!control || !control->enabled || (b.claim && !scene.IsActionClickable(b.claim))) continue;
    ClickRect r{b.name, 0, 0, 0, 0};
    if (ReachableRect(scene, control->BoundEntity(), &r)) rects.push_back(r);
  }
  return rects;
}

std::string FormatClickRects(const std::vector<ClickRect>& rects) {
  std::string line = "rects";
  char numbers[64];
  for (const ClickRect& r : rects) {
    std::snprintf(numbers, sizeof numbers, "=%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    line += " " + r.name + numbers;
  }
  return line;
}

std::vector<ClickRect> ParseClickRects(const std::string& line) {
  std::vector<ClickRect> rects;
  std::istringstream words(line);
  std::string word;
  // A line that is empty or does not start with the word rects yields no rectangles.
  if (!(words >> word) || word != "rects") return rects;
  while (words >> word) {
    const size_t eq = word.find('=');
    // Words with no = or with an empty name are skipped.
    if (eq == std::string::npos || eq == 0) continue;
    ClickRect r{word.substr(0, eq), 0, 0, 0, 0};
    char tail = 0;
    // The %c catches anything after the fourth number: 10,20,50,60 scans 4 and is kept, while
    // 10,20,50,60x scans 5 and 10,20 scans 2, and both are dropped.
    if (std::sscanf(word.c_str() + eq + 1, "%d,%d,%d,%d%c", &r.left, &r.top, &r.right, &r.bottom, &tail) == 4)
      rects.push_back(r);
  }
  return rects;
}
