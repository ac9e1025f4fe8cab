// The shipped program played as a person plays it: started by the lobby stand-in at a practice
// table whose other chairs the server plays, on a deck that offers the player (chair 0, the
// banker) a pung, after which a bot wins (decks/pung_then_lose.ini). The X
// display's pointer moves and clicks (xdotool) through the real window, and the test finds
// what it clicks by its look, the art files of the program's folder found among the screen's
// pixels: the toolbar's tooltip and auto-play, the player list's menu to the details card, a
// chat line, start, the deal, a discard, the pung by its button and the settlement panel
// closed by its button. At each step it checks the screen as a player
// would (the stamp drawn as its art, the tooltip's text inside its box, the table's key pieces
// clear of one another) and saves "mouse-<program>-<n>-<step>.png". On each screen size, the
// same deck played to the pung shows the own row whole inside the table view.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "framework/game_protocol.h"
#include "mahjong/protocol/mj_messages.h"
#include "tests/programs/screen_art.h"
#include "tests/programs/server_table_fixture.h"
#include "tests/support/x_pointer.h"
#include "velka/velka_dialog_ids.h"

namespace {

using test_support::CountOf;
using test_support::Env;
using test_support::WriteFile;

constexpr COLORREF kMagenta = RGB(255, 0, 255);
// Cells of the tile strips: characters, bamboo, dots 1-9, then the honours.
constexpr int kCell2m = 1, kCell8m = 7, kCell9p = 26;
// Cells of the claim buttons' strip ("碰杠吃胡过").
constexpr int kClaimPung = 0;
constexpr int kIconAutoPlay = 5;  // of the toolbar's icons (buff.bmp)

bool Overlap(const RECT& a, const RECT& b) {
  RECT both{};
  return IntersectRect(&both, &a, &b) != 0;
}

// The settlement panel's background (the art's dark brown and its two row bands).
bool IsPanelPixel(int r, int g, int b) {
  return (std::abs(r - 40) <= 2 && std::abs(g - 32) <= 2 && std::abs(b - 28) <= 2) ||
         (std::abs(r - 62) <= 2 && std::abs(g - 52) <= 2 && std::abs(b - 44) <= 2) ||
         (std::abs(r - 52) <= 2 && std::abs(g - 44) <= 2 && std::abs(b - 38) <= 2);
}

// The bounding box of the pixels inside `area` that `is` picks; empty when none.
template <typename Is>
RECT BoxOf(const WindowPixels& shot, RECT area, Is is, size_t* count = nullptr) {
  RECT box{LONG_MAX, LONG_MAX, -1, -1};
  size_t n = 0;
  for (int y = std::max<int>(0, area.top); y < std::min<int>(shot.height, area.bottom); ++y)
    for (int x = std::max<int>(0, area.left); x < std::min<int>(shot.width, area.right); ++x) {
      const unsigned char* p = &shot.bgrx[(size_t(y) * shot.width + x) * 4];
      if (!is(p[2], p[1], p[0])) continue;
      ++n;
      box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                 std::max<LONG>(box.bottom, y + 1)};
    }
  if (count) *count = n;
  return n ? box : RECT{0, 0, 0, 0};
}

// The first visible child window of the class (any depth).
struct ChildSearch {
  const char* className;
  HWND found;
};
BOOL CALLBACK KeepChild(HWND child, LPARAM arg) {
  auto* search = reinterpret_cast<ChildSearch*>(arg);
  char name[64] = {};
  GetClassNameA(child, name, sizeof name);
  if (lstrcmpiA(name, search->className) != 0 || !IsWindowVisible(child)) return TRUE;
  search->found = child;
  return FALSE;
}
HWND FindChild(HWND parent, const char* className) {
  ChildSearch search{className, nullptr};
  EnumChildWindows(parent, KeepChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class MouseTable : public ServerTableTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Env("MJ_PRACTICE_PORT").empty()) << "run through with_practice_server.sh";
    program_ = Env("MJ_MOUSE_PROGRAM");
    shotTag_ = program_;
    ASSERT_TRUE(program_ == "velka" || program_ == "dorna") << "MJ_MOUSE_PROGRAM names the program";
    std::string upper = program_;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    install_ = ArtefactPath(("mouse-" + program_ + "-" + std::to_string(GetTickCount()) + "\\").c_str());
    ASSERT_NO_FATAL_FAILURE(InstallProgram(("MJ_PROGRAM_" + upper).c_str(), install_));
    WriteFile(install_ + program_ + ".ini", "[AI]\r\nbn_Robot=0\r\n[SKIN]\r\nStyle0=Classic\r\nDefault=0\r\n");
    const std::string common = install_ + "skins\\Common\\", style = install_ + "skins\\Classic\\";
    // A screen at most 800 wide takes the smaller standing tiles.
    const char* large = GetSystemMetrics(SM_CXSCREEN) <= 800 ? "mj_large800.bmp" : "mj_large1024.bmp";
    for (auto [picture, file] : std::vector<std::pair<Picture*, std::string>>{{&start_, common + "start.bmp"},
                                                                              {&stamp_, common + "Autoplay.bmp"},
                                                                              {&icons_, common + "buff.bmp"},
                                                                              {&winds_, common + "dnxb.png"},
                                                                              {&tiles_, style + large},
                                                                              {&lying_, style + "mj_middle3.bmp"},
                                                                              {&claims_, style + "PGCHG.png"},
                                                                              {&dial_, style + "clock.bmp"}})
      ASSERT_TRUE(picture->Load(file)) << file;
  }

  std::string Title() const { return "mouse-" + program_; }
  HWND Frame() const { return ServerTableTest::Frame(Title()); }
  size_t Requests(int code) const { return CountOf(ServerRecord(), " code=" + std::to_string(code) + " "); }

  // The frame's pixels; the frame lies at the screen's origin, so they are the screen's too.
  WindowPixels Shot() const {
    WindowPixels shot;
    CaptureWindow(frame_, &shot);
    return shot;
  }
  void Save(const WindowPixels& shot, const std::string& step) {
    char name[160];
    std::snprintf(name, sizeof name, "mouse-%s-%02d-%s.png", shotTag_.c_str(), ++shots_, step.c_str());
    SavePixelsPng(name, shot.width, shot.height, shot.bgrx);
  }
  // The table view's rectangle on the screen (and in the shot).
  RECT View() const {
    RECT r{};
    if (HWND view = FindChild(frame_, "MjGameTableView")) GetWindowRect(view, &r);
    return r;
  }
  // Waits (bounded) until the art shows in the area; the last spot looked at.
  ArtSpot WaitArt(const Art& art, RECT area, double least, DWORD ms) {
    ArtSpot spot;
    WaitUntil(
        [&] {
          spot = FindArt(Shot(), art, area, least);
          return spot.Found();
        },
        ms);
    return spot;
  }
  bool Click(const ArtSpot& spot, int button = 1) { return XClick(spot.CentreX(), spot.CentreY(), button); }
  Art Tile(int cell) const { return Art::Cell(tiles_, 47, cell, kMagenta); }
  Art StartArt() const { return Art{&start_, RECT{0, 0, start_.width, start_.height}, kMagenta}; }

  // The wind discs each as the art draws them whole, and the named rectangles of the other key
  // pieces: no two may overlap, as a piece lying on another hides what the player reads there.
  // One exception: the table lays the enlarged last discard over its discarder's own wind disc
  // (the disc 35 pixels out from the seat panel, the spot from 24 pixels out), so while a
  // discard lies there, `covered` names that spot and the disc under it is left out.
  void ExpectClearOfOneAnother(const WindowPixels& shot, std::vector<std::pair<std::string, RECT>> pieces,
                               const RECT* covered = nullptr) {
    for (int wind = 0; wind < 4; ++wind) {
      if (covered && discs_[wind].right > discs_[wind].left && Overlap(discs_[wind], *covered)) continue;
      const ArtSpot disc = FindDisc(shot, wind);
      if (disc.Found()) discs_[wind] = disc.rect;
      if (disc.Found()) pieces.push_back({"wind" + std::to_string(wind), disc.rect});
      EXPECT_TRUE(Whole(disc)) << "wind disc " << wind << " not whole on the screen (match " << disc.match << ")";
    }
    for (size_t i = 0; i < pieces.size(); ++i)
      for (size_t k = i + 1; k < pieces.size(); ++k)
        EXPECT_FALSE(Overlap(pieces[i].second, pieces[k].second))
            << RectText(pieces[i].first.c_str(), pieces[i].second) << " overlaps "
            << RectText(pieces[k].first.c_str(), pieces[k].second);
  }

  // A wind disc where it shows, and whether it shows as the art draws it.
  ArtSpot FindDisc(const WindowPixels& shot, int wind) const {
    return FindArt(shot, Art::Cell(winds_, 4, wind, kMagenta), View(), 0.8);
  }
  static bool Whole(const ArtSpot& disc) { return disc.Found() && disc.match > 0.85; }
  bool DiscsWhole(const WindowPixels& shot) const {
    for (int wind = 0; wind < 4; ++wind)
      if (!Whole(FindDisc(shot, wind))) return false;
    return true;
  }

  // The clock's dial, where it shows (its hand lies over part of it).
  void AddClock(const WindowPixels& shot, std::vector<std::pair<std::string, RECT>>* pieces) {
    const ArtSpot clock = FindArt(shot, Art{&dial_, RECT{0, 0, dial_.width, dial_.height}, kMagenta}, View(), 0.6);
    if (clock.Found()) pieces->push_back({"clock", clock.rect});
  }

  // The toolbar along the view's bottom edge, during the hand: resting on the auto-play icon
  // shows its tip, a pale box and its text, and all of the text lies inside the box. What the
  // tip changed is told from a picture taken with the pointer away from the toolbar.
  ArtSpot ToolbarTooltip() {
    const RECT view = View();
    const RECT strip{view.left, view.bottom - 60, view.right, view.bottom};
    const ArtSpot icon = WaitArt(Art::Cell(icons_, 7, kIconAutoPlay, kMagenta), strip, 0.8, 10000);
    EXPECT_TRUE(icon.Found()) << "no auto-play icon on the toolbar";
    if (!icon.Found()) return icon;
    // The tip lies just above the icon, over the own hand, which may still change meanwhile
    // (the deal's last steps, a draw): a look counts only when the table under the tip is
    // the same before the pointer came and after it left.
    const RECT above{icon.CentreX() - 120, icon.rect.top - 80, icon.CentreX() + 120, icon.rect.top - 2};
    TipLook tip;
    for (int attempt = 0; attempt < 4; ++attempt) {
      const WindowPixels before = SteadyShotWithoutTip(view, icon);
      EXPECT_TRUE(XPointerTo(icon.CentreX(), icon.CentreY()));
      tip = LookAtTip(before, above);
      const WindowPixels after = SteadyShotWithoutTip(view, icon);
      if (!tip.shown || ChangedPixels(before, after, above) == 0) break;
    }
    Save(tip.shot, "tooltip");
    EXPECT_TRUE(tip.shown) << "no tip with text over the auto-play icon (" << tip.palePixels << " pale, "
                           << tip.inkPixels << " other pixels changed)";
    if (!tip.shown) return icon;
    // The box's own edge is not pale: two pixels of room.
    const RECT room{tip.box.left - 2, tip.box.top - 2, tip.box.right + 2, tip.box.bottom + 2};
    RECT inside{};
    EXPECT_TRUE(IntersectRect(&inside, &room, &tip.text) && EqualRect(&inside, &tip.text))
        << "the tip's text " << RectText("text", tip.text) << " spills out of its box " << RectText("box", tip.box);
    return icon;
  }

  // The pointer away from the toolbar and two pictures in a row alike, the icon showing.
  WindowPixels SteadyShotWithoutTip(const RECT& view, const ArtSpot& icon) {
    EXPECT_TRUE(XPointerTo(view.left + 20, view.top + 20));
    WindowPixels last, now;
    WaitUntil(
        [&] {
          last = now;
          now = Shot();
          return now.bgrx == last.bgrx &&
                 FindArt(now, Art::Cell(icons_, 7, kIconAutoPlay, kMagenta), icon.rect, 0.8).Found();
        },
        5000);
    return now;
  }

  static bool Changed(const WindowPixels& now, const WindowPixels& before, int x, int y) {
    const size_t i = (size_t(y) * now.width + x) * 4;
    return std::abs(now.bgrx[i] - before.bgrx[i]) + std::abs(now.bgrx[i + 1] - before.bgrx[i + 1]) +
               std::abs(now.bgrx[i + 2] - before.bgrx[i + 2]) >
           24;
  }

  static size_t ChangedPixels(const WindowPixels& a, const WindowPixels& b, const RECT& area) {
    if (a.width != b.width || a.height != b.height) return SIZE_MAX;
    size_t n = 0;
    for (int y = std::max<int>(0, area.top); y < std::min<int>(a.height, area.bottom); ++y)
      for (int x = std::max<int>(0, area.left); x < std::min<int>(a.width, area.right); ++x) n += Changed(a, b, x, y);
    return n;
  }

  struct TipLook {
    bool shown = false;
    WindowPixels shot;
    RECT box{0, 0, 0, 0}, text{0, 0, 0, 0};
    size_t palePixels = 0, inkPixels = 0;
  };

  // The tip over `before`: the box as the changed pixels that are light (the note's pale
  // yellow, partly see-through), the text as the changed pixels that are dark. The tip fades
  // in: it is looked at once two pictures in a row agree.
  TipLook LookAtTip(const WindowPixels& before, const RECT& above) {
    auto light = [](const unsigned char* p) { return 299 * p[2] + 587 * p[1] + 114 * p[0] > 150000; };
    auto dark = [](const unsigned char* p) { return 299 * p[2] + 587 * p[1] + 114 * p[0] < 110000; };
    TipLook tip;
    WindowPixels last;
    auto look = [&] {
      last = tip.shot;
      tip.shot = Shot();
      const WindowPixels& shot = tip.shot;
      if (shot.width != before.width || shot.height != before.height || shot.bgrx != last.bgrx) return false;
      tip.palePixels = tip.inkPixels = 0;
      tip.box = tip.text = RECT{LONG_MAX, LONG_MAX, -1, -1};
      for (int y = std::max<int>(0, above.top); y < std::min<int>(shot.height, above.bottom); ++y)
        for (int x = std::max<int>(0, above.left); x < std::min<int>(shot.width, above.right); ++x) {
          if (!Changed(shot, before, x, y)) continue;
          const unsigned char* p = &shot.bgrx[(size_t(y) * shot.width + x) * 4];
          const bool isPale = light(p);
          if (!isPale && !dark(p)) continue;
          RECT& r = isPale ? tip.box : tip.text;
          ++(isPale ? tip.palePixels : tip.inkPixels);
          r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
                   std::max<LONG>(r.bottom, y + 1)};
        }
      return tip.palePixels > 200 && tip.inkPixels > 20;
    };
    tip.shown = WaitUntil(look, 5000);
    return tip;
  }

  // Where the auto-play stamp shows whole, and the share of its pixels drawn: the art is one
  // red, which the program recolours as it draws, so the stamp is found where the art's red
  // pixels all show one colour that its other pixels mostly do not. The stamp lies at the
  // table's centre: it is looked for in the middle half of the view.
  ArtSpot FindStamp(const WindowPixels& shot, double* share) const {
    std::vector<POINT> ink, ground;
    for (int y = 0; y < stamp_.height; ++y)
      for (int x = 0; x < stamp_.width; ++x) {
        const unsigned char* p = &stamp_.bgra[(size_t(y) * stamp_.width + x) * 4];
        (RGB(p[2], p[1], p[0]) == kMagenta ? ground : ink).push_back(POINT{x, y});
      }
    auto at = [&](int x, int y, const POINT& d) { return shot.At(x + d.x, y + d.y); };
    auto alike = [](COLORREF a, COLORREF b) {
      return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                 std::abs(GetBValue(a) - GetBValue(b)) <=
             24;
    };
    ArtSpot best;
    *share = 0;
    if (ink.empty() || ground.empty()) return best;
    const RECT view = View();
    const int w = view.right - view.left, h = view.bottom - view.top;
    const RECT middle{view.left + w / 4, view.top + h / 4, view.right - w / 4, view.bottom - h / 4};
    for (int y = std::max<int>(0, middle.top); y + stamp_.height <= std::min<int>(shot.height, middle.bottom); ++y)
      for (int x = std::max<int>(0, middle.left); x + stamp_.width <= std::min<int>(shot.width, middle.right); ++x) {
        const COLORREF colour = at(x, y, ink[ink.size() / 2]);
        size_t same = 0, checked = 0;
        for (size_t i = 0; i < ink.size(); i += 37) same += alike(at(x, y, ink[i]), colour), ++checked;
        if (same * 10 < checked * 9) continue;
        size_t apart = 0, looked = 0;
        for (size_t i = 0; i < ground.size(); i += 37) apart += !alike(at(x, y, ground[i]), colour), ++looked;
        if (apart * 2 < looked) continue;
        same = 0;
        for (const POINT& d : ink) same += alike(at(x, y, d), colour);
        const double part = double(same) / double(ink.size());
        if (part > *share) *share = part, best.rect = RECT{x, y, x + stamp_.width, y + stamp_.height};
      }
    return best;
  }

  // Auto-play switched on by its icon: the stamp shows at the table's centre drawn whole. Once
  // it shows (the program draws it a while after the click, later on a busy machine), a click
  // where the pointer rests switches it off (any click on the table does) before it finds a
  // move. The picture that showed the most of it counts.
  void AutoPlayToggle(const ArtSpot& icon) {
    ASSERT_TRUE(Click(icon));
    double share = 0;
    WindowPixels best;
    WaitUntil(
        [&] {
          const WindowPixels shot = Shot();
          double part = 0;
          FindStamp(shot, &part);
          if (best.bgrx.empty() || part > share) share = part, best = shot;
          return share > 0.98;
        },
        5000);
    ASSERT_TRUE(XInput("click 1"));
    Save(best, "autoplay");
    EXPECT_GT(share, 0.98) << "the auto-play stamp is not drawn whole (" << share * 100
                           << "% of its pixels where the art has them)";
    double after = 0;
    EXPECT_TRUE(WaitUntil([&] { return FindStamp(Shot(), &after), after < 0.9; }, 10000))
        << "a click on the table did not end auto-play";
  }

  // The own hand's strip at the view's bottom.
  RECT HandArea() const {
    const RECT view = View();
    return RECT{view.left, view.bottom - 150, view.right, view.bottom};
  }
  // A tile of the own hand clicked: the program sends its discard. A click before the hand
  // takes one does nothing, so the player clicks again a while later.
  void DiscardByClick(int cell, const char* face) {
    const size_t before = Requests(GM_DISCARD);
    bool sent = false;
    for (int attempt = 0; attempt < 8 && !sent; ++attempt) {
      const ArtSpot tile = WaitArt(Tile(cell), HandArea(), 0.95, 10000);
      ASSERT_TRUE(tile.Found()) << "no " << face << " in the hand";
      ASSERT_TRUE(Click(tile));
      sent = WaitUntil([&] { return Requests(GM_DISCARD) > before; }, 3000);
    }
    EXPECT_TRUE(sent) << "clicks on the " << face << " sent no discard";
  }
  // A claim button offered (drawn at its full strength), clicked; the request is seen.
  void ClaimByButton(int cell, const char* name, std::vector<int> codes) {
    const RECT view = View();
    const RECT lower{view.left + (view.right - view.left) / 3, view.top + (view.bottom - view.top) / 2, view.right,
                     view.bottom};
    // An offered button is drawn at full strength, one not offered faint.
    ArtSpot button;
    WaitUntil(
        [&] {
          button = FindArt(Shot(), Art::Cell(claims_, 6, cell, kMagenta), lower, 0.85);
          return button.Found() && button.scale > 0.6;
        },
        60000);
    Save(Shot(), std::string("offer-") + name);
    ASSERT_TRUE(button.Found() && button.scale > 0.6) << "no " << name << " button offered";
    auto sent = [&] {
      size_t n = 0;
      for (int code : codes) n += Requests(code);
      return n;
    };
    const size_t before = sent();
    ASSERT_TRUE(Click(button));
    EXPECT_TRUE(WaitUntil([&] { return sent() > before; }, 10000))
        << "the click on the " << name << " button sent nothing";
  }

  // The first row of the player list, right-clicked: its menu's default item "详细信息" opens
  // the details card, which shows the player's name.
  void DetailsCardByMenu(DWORD pid) {
    HWND list = FindChild(frame_, "SysListView32");
    ASSERT_NE(list, nullptr) << "no player list";
    RECT rows{}, header{};
    GetWindowRect(list, &rows);
    if (HWND head = FindWindowExA(list, nullptr, "SysHeader32", nullptr)) GetWindowRect(head, &header);
    const int rowY = std::max(rows.top, header.bottom) + 8;
    ASSERT_TRUE(XClick(rows.left + 40, rowY, 3));
    HWND menu = nullptr;
    const bool opened =
        WaitUntil([&] { return (menu = FindProcessWindow(pid, "#32768")) && IsWindowVisible(menu); }, 10000);
    EXPECT_TRUE(opened) << "no menu on the player list";
    if (!opened) return;
    RECT area{};
    GetWindowRect(menu, &area);
    WindowPixels pixels;
    const bool seen = CaptureDisplayArea(area, &pixels, 10000);
    if (!seen) XInput("key Escape");  // the menu closed, so that the table takes clicks again
    ASSERT_TRUE(seen) << "the menu could not be read from the display";
    SavePixelsPng(("mouse-" + program_ + "-menu.png").c_str(), pixels.width, pixels.height, pixels.bgrx);
    // The items' text lines, from the top: the player's name, then "详细信息" (the separators
    // between them are lines across the whole menu).
    std::vector<std::pair<int, int>> lines;
    for (int y = 0; y < pixels.height; ++y) {
      int dark = 0;
      for (int x = 0; x < pixels.width; ++x) {
        const unsigned char* p = &pixels.bgrx[(size_t(y) * pixels.width + x) * 4];
        dark += p[0] + p[1] + p[2] < 200;
      }
      const bool text = dark > 0 && dark < pixels.width * 6 / 10;
      if (text && (lines.empty() || lines.back().second < y - 1)) lines.push_back({y, y});
      if (text) lines.back().second = y;
    }
    if (lines.size() < 2) XInput("key Escape");
    ASSERT_GE(lines.size(), 2u) << "the menu shows no items";
    const int detailsY = area.top + (lines[1].first + lines[1].second) / 2;
    ASSERT_TRUE(XClick(area.left + (area.right - area.left) / 2, detailsY));
    HWND card = nullptr;
    const bool shown = WaitUntil(
        [&] {
          card = nullptr;
          for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w;
               w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            char caption[64] = {};
            GetWindowTextA(w, caption, sizeof caption);
            if (owner == pid && std::string(caption) == "详细信息") card = w;
          }
          return card && IsWindowVisible(card);
        },
        10000);
    Save(Shot(), "details");
    EXPECT_TRUE(shown) << "the details card does not show";
    if (!shown) return;
    RECT cardRect{};
    GetWindowRect(card, &cardRect);
    SaveScreenAreaScreenshot(cardRect, ("mouse-" + program_ + "-details-card.png").c_str());
    const std::string name = DialogItemText(card, IDC_DETAILS_NAME);
    EXPECT_EQ(name.rfind("玩家", 0), 0u) << "the card's name field: " << name;
    // Its "关闭" link hides it.
    RECT close{};
    GetWindowRect(GetDlgItem(card, IDC_DETAILS_CLOSE), &close);
    ASSERT_TRUE(XClick((close.left + close.right) / 2, (close.top + close.bottom) / 2));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(card); }, 5000)) << "the card's close link left it shown";
  }

  // The program started for chair 0 and its frame filling the screen (the maximised frame
  // reaches past the screen's edges, which the screen capture cannot take); its start button.
  ArtSpot Enter(ChildProcess& lobby) {
    ArtSpot start;
    EXPECT_TRUE(
        StartThroughLobby(lobby, install_ + program_ + ".exe", install_, install_ + "lobby.txt", Title(), " chair=0"));
    EXPECT_TRUE(WaitUntil([&] { return (frame_ = Frame()) != nullptr; })) << "no frame";
    if (!frame_) return start;
    // The program shows its frame maximised once it has made it, reaching past the screen's
    // edges. It is then moved onto the screen as it is, still maximised, and so never smaller
    // than the screen: the table takes its size as it enters, which may be at any moment here.
    // (Restoring it would first bring back its first, smaller place: another process's window
    // placement cannot be set.)
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_TRUE(WaitUntil([&] {
      RECT r{};
      GetWindowRect(frame_, &r);
      if (!IsWindowVisible(frame_)) return false;
      if (EqualRect(&r, &screen)) return true;
      SetWindowPos(frame_, nullptr, 0, 0, screen.right, screen.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
      return false;
    })) << "the frame does not fill the screen";
    start = WaitArt(StartArt(), View(), 0.9, 30000);
    Save(Shot(), "entered");
    EXPECT_TRUE(start.Found()) << "no start button";
    return start;
  }
  // The start button clicked: the server begins the first hand.
  void BeginHand(const ArtSpot& start) {
    ASSERT_TRUE(Click(start));
    ASSERT_TRUE(WaitUntil([&] { return ServerRecord().find("table: hand 1 seed") != std::string::npos; }, 30000))
        << "the click on start began no hand";
  }
  // The hand's result on the server, then the settlement panel on the screen; false when the
  // panel does not show.
  bool Settlement(RECT* panel) {
    EXPECT_TRUE(WaitUntil([&] { return CountOf(ServerRecord(), " digest ") > 0; }, 30000)) << "the hand has no result";
    size_t panelPixels = 0;
    WindowPixels shot;
    WaitUntil(
        [&] {
          shot = Shot();
          *panel = BoxOf(shot, View(), IsPanelPixel, &panelPixels);
          return panelPixels > 100000;
        },
        20000);
    Save(shot, "settlement");
    EXPECT_GT(panelPixels, 100000u) << "no settlement panel";
    return panelPixels > 100000;
  }

  // The table view's client area on the screen: what the table draws.
  RECT ViewClient() const {
    RECT r{};
    HWND view = FindChild(frame_, "MjGameTableView");
    if (!view) return r;
    GetClientRect(view, &r);
    MapWindowPoints(view, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // The own row's tiles as the shot shows them whole, each by its look: the lying tiles of the
  // face in the melds, and the standing tiles of any face (of the 34) in the band of the row,
  // which the standing tile `rowCell` shows.
  void OwnRow(const WindowPixels& shot, int meldCell, int rowCell, std::vector<ArtSpot>* laid,
              std::vector<ArtSpot>* standing) const {
    *laid = FindEveryArt(shot, Art::Cell(lying_, 47, meldCell, kMagenta), HandArea(), 0.9);
    standing->clear();
    const RECT hand = HandArea();
    const ArtSpot row = FindArt(shot, Tile(rowCell), hand, 0.9);
    if (!row.Found()) return;
    const RECT band{hand.left, row.rect.top - 2, hand.right, row.rect.bottom + 2};
    std::vector<ArtSpot> all;
    for (int cell = 0; cell < 34; ++cell) {
      const std::vector<ArtSpot> found = FindEveryArt(shot, Tile(cell), band, 0.9);
      all.insert(all.end(), found.begin(), found.end());
    }
    *standing = BestApart(all);
  }

  // A line typed into the chat box and sent with Return: the server relays it.
  void ChatLine() {
    HWND box = FindChild(frame_, "ComboBox");
    ASSERT_NE(box, nullptr) << "no chat box";
    RECT r{};
    GetWindowRect(box, &r);
    const size_t before = Requests(GM_CHAT);
    ASSERT_TRUE(XClick(r.left + 30, (r.top + r.bottom) / 2));
    ASSERT_TRUE(XType("hello", true));
    EXPECT_TRUE(WaitUntil([&] { return Requests(GM_CHAT) > before; }, 10000)) << "the chat line was not sent";
    Save(Shot(), "chat");
  }

  std::string program_, install_;
  Picture start_, stamp_, icons_, winds_, tiles_, lying_, claims_, dial_;
  RECT discs_[4] = {};  // where each wind disc was last seen whole
  HWND frame_ = nullptr;
  int shots_ = 0;
  std::string shotTag_;  // names the pictures: the program, and the screen where tests differ by it
};

TEST_F(MouseTable, PlaysAHandWithTheMouse) {
  ChildProcess lobby;
  // Entered: the start button shows.
  ArtSpot startButton = Enter(lobby);
  if (HasFailure()) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(frame_, &pid);

  // The details card from the player list's menu, and a chat line.
  DetailsCardByMenu(pid);
  ChatLine();

  BeginHand(startButton);
  if (HasFatalFailure()) return;

  // The deal: the 8m in the hand and the clock once the turns begin; the wind discs and the
  // clock clear of one another.
  WindowPixels shot;
  std::vector<std::pair<std::string, RECT>> pieces;
  bool hasClock = false, has8m = false;
  const bool dealt = WaitUntil(
      [&] {
        shot = Shot();
        pieces.clear();
        AddClock(shot, &pieces);
        hasClock = !pieces.empty();
        has8m = FindArt(shot, Tile(kCell8m), HandArea(), 0.95).Found();
        return hasClock && has8m;
      },
      60000);
  if (!dealt) Save(shot, "not-dealt");
  ASSERT_TRUE(dealt) << (has8m ? "" : "no 8m dealt into the hand; ") << (hasClock ? "" : "no clock");
  // The sorted hand's sparkle drifts over the own wind disc for a moment: the discs are
  // looked at once it has gone (ExpectClearOfOneAnother says which one stays covered).
  WaitUntil(
      [&] {
        shot = Shot();
        return DiscsWhole(shot);
      },
      10000);
  pieces.clear();
  AddClock(shot, &pieces);
  Save(shot, "dealt");
  ExpectClearOfOneAnother(shot, pieces);

  // The own turn: the toolbar's tip, and the 8m discarded by a click. Then, while the bots
  // think (the server gives each three seconds), auto-play on and at once off again by a
  // click on the table: it has nothing to play until the 9p comes.
  const ArtSpot icon = ToolbarTooltip();
  DiscardByClick(kCell8m, "8m");
  if (HasFatalFailure()) return;
  const size_t requests = CountOf(ServerRecord(), " code=");
  if (icon.Found()) AutoPlayToggle(icon);
  if (HasFatalFailure()) return;
  ASSERT_EQ(CountOf(ServerRecord(), " code="), requests) << "auto-play moved before the click ended it";

  // Chair 2 throws the 9p, which lies enlarged at the last-discard spot while the player may
  // claim it: clear of the wind discs and the clock.
  const RECT view = View(), aboveHand{view.left, view.top, view.right, HandArea().top};
  const ArtSpot last = WaitArt(Tile(kCell9p), aboveHand, 0.9, 30000);
  shot = Shot();
  Save(shot, "last-discard");
  EXPECT_TRUE(last.Found()) << "the 9p does not show at the last-discard spot";
  pieces.clear();
  AddClock(shot, &pieces);
  if (last.Found()) pieces.push_back({"last-discard", last.rect});
  ExpectClearOfOneAnother(shot, pieces, last.Found() ? &last.rect : nullptr);

  // The pung by its button, then a 2m by a click; chair 2 then wins
  // on its draw.
  ClaimByButton(kClaimPung, "pung", {GM_CLAIM_PUNG, GM_PUNG});
  if (HasFatalFailure()) return;
  DiscardByClick(kCell2m, "2m");
  if (HasFatalFailure()) return;
  RECT panel{};
  if (!Settlement(&panel)) return;

  // Its OK button lies centred 24 pixels above the panel's bottom edge.
  ASSERT_TRUE(XClick((panel.left + panel.right) / 2, panel.bottom - 24));
  EXPECT_TRUE(WaitUntil(
      [&] {
        size_t n = 0;
        BoxOf(Shot(), View(), IsPanelPixel, &n);
        return n < 20000;
      },
      10000))
      << "the OK button did not close the panel";
  // The next hand's start button, clear of the own wind disc and the others.
  startButton = WaitArt(StartArt(), View(), 0.9, 20000);
  shot = Shot();
  Save(shot, "closed");
  EXPECT_TRUE(startButton.Found()) << "no start button for the next hand";
  pieces.clear();
  if (startButton.Found()) pieces.push_back({"start", startButton.rect});
  ExpectClearOfOneAnother(shot, pieces);

  PostMessageA(frame_, WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby.Wait(20000), 0) << "the program did not end cleanly";
}

// On the screen the test runs on (MJ_SCREEN per test entry), the same deck played to the pung:
// the own row, the pung laid at its left end and the tile to throw at its right, lies whole
// inside the table view, every tile of it found whole by its look. Saves
// "mouse-<program>-<W>x<H>-<n>-<step>.png".
TEST_F(MouseTable, TheOwnRowLiesWholeInTheViewAfterAPung) {
  const std::string screen =
      std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN));
  shotTag_ = program_ + "-" + screen;
  ChildProcess lobby;
  const ArtSpot start = Enter(lobby);
  if (HasFailure()) return;
  BeginHand(start);
  if (HasFatalFailure()) return;
  DiscardByClick(kCell8m, "8m");
  if (HasFatalFailure()) return;
  ClaimByButton(kClaimPung, "pung", {GM_CLAIM_PUNG, GM_PUNG});
  if (HasFatalFailure()) return;

  // Dealt 14, the 8m thrown and two 9p laid with the claimed one: 11 stand, the 2m among
  // them. The pointer rests away from the row, which raises the tile under it. The row is
  // looked at until it shows whole, for a while: the look that found the most tiles counts.
  constexpr size_t kStanding = 11;
  ASSERT_TRUE(XPointerTo(View().left + 20, View().top + 20));
  WindowPixels shot;
  std::vector<ArtSpot> laid, standing;
  WaitUntil(
      [&] {
        const WindowPixels now = Shot();
        std::vector<ArtSpot> nowLaid, nowStanding;
        OwnRow(now, kCell9p, kCell2m, &nowLaid, &nowStanding);
        if (shot.bgrx.empty() || nowLaid.size() + nowStanding.size() > laid.size() + standing.size())
          shot = now, laid = nowLaid, standing = nowStanding;
        return laid.size() == 3 && standing.size() == kStanding;
      },
      10000);
  Save(shot, "own-row");
  const RECT view = ViewClient();
  std::string found;
  for (const std::vector<ArtSpot>* tiles : {&laid, &standing})
    for (const ArtSpot& tile : *tiles) found += " " + RectText("tile", tile.rect);
  SCOPED_TRACE(RectText("view", view) + found);
  EXPECT_EQ(laid.size(), 3u) << "the pung's three 9p are not all whole";
  EXPECT_EQ(standing.size(), kStanding) << "not every standing tile is whole";
  for (const std::vector<ArtSpot>* tiles : {&laid, &standing})
    for (const ArtSpot& tile : *tiles) {
      RECT inside{};
      EXPECT_TRUE(IntersectRect(&inside, &tile.rect, &view) && EqualRect(&inside, &tile.rect))
          << RectText("tile", tile.rect) << " reaches out of the view";
    }
  if (HasFailure()) return;

  // The hand played out, so that the program leaves without asking.
  DiscardByClick(kCell2m, "2m");
  if (HasFatalFailure()) return;
  RECT panel{};
  if (!Settlement(&panel)) return;
  PostMessageA(frame_, WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby.Wait(20000), 0) << "the program did not end cleanly";
}

}  // namespace
