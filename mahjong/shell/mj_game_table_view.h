// The GDI table view (view mode 1): the table painted with plain Windows drawing into a back
// buffer, with the claim, start and ask buttons of its dialog template as real child windows.
// The frame makes it instead of the engine table view when the scene's view mode is 1; no
// shipped scene reports that mode. The scene base paints the table; the view owns the skin's
// tile bitmaps that painting blits from.
#pragma once
#include <windows.h>

#include "framework/game_view.h"
#include "framework/widgets/hover_button.h"
#include "mahjong/gdi/gdi_skin_win.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/shell/table_view_controls.h"

class CMJGameOptions;
class CSeatPlates;
class MJSceneHost;
class SkinLibrary;

class CMJGameTableView : public CGameTableView, public CMJSceneBase::GdiViewPort {
 public:
  static constexpr UINT_PTR kClockTimerId = 10000;
  static constexpr UINT kClockMs = 1000;
  // The scene's watch-request timer, started by the ask button.
  static constexpr UINT_PTR kWatchAskTimer = 7;
  static constexpr UINT kWatchAskMs = 15000;
  // The claim buttons in the order of their members: pung, win, kong, pass, chow.
  static constexpr int kActionButtonIds[5] = {1813, 1811, 1812, 1810, 1814};

  CMJGameTableView();
  ~CMJGameTableView() override;

  // The window with the template's buttons moved onto it.
  bool CreateView(HWND parent, int id);
  // The scene paints onto this view and reaches its buttons through it.
  void AttachScene(CMJSceneBase* scene);
  // The panel buttons bound, fonts on the buttons, then the table reset.
  void OnInitialUpdate();
  // The panel buttons 1815-1819 bound to the panel controls the scene admits (none in these
  // scenes); how many are bound.
  virtual int ExchangeControls() { return BindPanelButtons(Handle(), scene_, panels_); }

  UINT_PTR StartClock() override;
  void OnGameStopped() override { StopClock(); }
  void PaintBackground(HDC dc, const RECT& rect) override { DrawBackground(dc, rect); }

  // After a hand: the status and seat marks cleared and the start button shown, unless a game
  // runs; the table keeps the result until the next hand starts.
  virtual void ResetForNextHand();
  CMJSceneBase* GetScene() const { return scene_; }
  CSeatPlates* GetSeatModel() const;
  // Background, plates and table into the back buffer; false when there is none.
  virtual bool RepaintBackBuffer();
  // The next tick comes a full second after this call; nothing when the clock is stopped.
  virtual void RestartClock();
  virtual void LayoutControls(int width, int height);
  // One of the claim buttons 1810-1814 or a bound panel button coloured and enabled, or
  // plain and disabled.
  virtual void EnableActionButton(int id, int enable);
  // The scene hears that the view goes.
  virtual void NotifySceneClosing();
  virtual void CreateFonts() { gdi_.CreateFonts(); }
  // Table colour and cloth, the tile bitmaps and the banker mark of the current skin.
  virtual int ApplySkin(CSeatPlates* plates, SkinLibrary* skin);
  // The back buffer rebuilt and the window repainted now.
  void Redraw();

  // A claim button or a bound panel button by its id; null for any other.
  CHoverButton* ActionButton(int id);
  HFONT ControlFont() const { return gdi_.ControlFont(); }
  // The scene's requests: the table repainted, a claim button (1 pung, 2 kong, 3 chow,
  // 4 win, 5 pass, 6-10 the bound panel buttons) coloured and enabled, the mouse captured
  // for a drag.
  void RepaintTable() override { Redraw(); }
  void EnableClaimButton(int button, int on) override;
  void CaptureMouse() override { SetCapture(Handle()); }
  void PlaceClaimButton(int button, const SceneRect& rect) override;
  void ShowClaimButton(int button, int shown) override;
  // Hidden after the skin's pre-hide call, which a skinned window needs.
  void ShowStartButton(int shown) override;
  std::string KongCaption() override;
  void SetKongCaption(const char* text) override;
  HWND StartButton() const { return GetDlgItem(Handle(), 1800); }
  HWND AskButton() const { return GetDlgItem(Handle(), 1801); }
  HDC BackBuffer() const { return memory_; }
  GdiSkinBitmaps& Bitmaps() { return bitmaps_; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  void OnSize(UINT type, int width, int height) override;
  bool OnPaint() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnDraw(HDC dc);
  void OnTableEntered();
  void OnAskWatchCards();
  void OnStartButton();
  HWND ClaimButtonWindow(int button) const;
  // Mouse messages to the scene's GDI handlers.
  bool OnMouse(UINT msg, WPARAM w, LPARAM l);

 private:
  MJSceneHost* Host() const;
  CMJGameOptions* Options() const;
  bool MoveTemplateButtons();
  void DropBackBuffer();

  CMJSceneBase* scene_ = nullptr;
  CHoverButton actions_[5];
  CHoverButton panels_[kPanelButtons];
  int painted_ = 0, dirty_ = 1;
  HDC memory_ = nullptr;
  HBITMAP buffer_ = nullptr;
  HGDIOBJ initialBitmap_ = nullptr;
  TableViewGdiObjects gdi_;
  GdiSkinBitmaps bitmaps_;
};
