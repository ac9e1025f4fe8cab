// The engine table view of the mahjong frame: the host view with the mahjong table view's
// operations: the one-second turn clock (timer 10000, whose id tells the application that a
// game is in progress), the reset after a hand and the skin reload, which reach the scene
// through its narrow table-view interface. Unlike the bare host view it passes neither the
// wheel, nor the double click, nor the middle buttons to the scene.
#pragma once
#include "mahjong/scene/mj_table_view_scene.h"
#include "mahjong/shell/kw_game_table_view.h"
#include "mahjong/shell/table_view_controls.h"

class CSeatPlates;
class SkinLibrary;

class CMJGameTableView2 : public CKWGameTableView {
 public:
  static constexpr UINT_PTR kClockTimerId = 10000;
  static constexpr UINT kClockMs = 1000;

  CMJGameTableView2();

  // The clock's tick period from the next start or restart on; kClockMs unless a test
  // program sets a shorter one to play hands faster (0: kClockMs again).
  static void SetClockPeriod(UINT ms) { clockPeriod_ = ms ? ms : kClockMs; }
  static UINT ClockPeriod() { return clockPeriod_; }

  // The mahjong scene interface is found on the scene given.
  int AttachScene(engine::CZovuVozi* scene) override;

  UINT_PTR StartClock() override;
  void OnGameStopped() override { StopClock(); }
  // The next tick comes a full second after this call; nothing when the clock is stopped.
  virtual void RestartClock();
  virtual void ResetForNextHand();
  // The GDI view's plate-height layout; the dispatcher calls it only in view mode 1.
  virtual void LayoutScene();
  // The scene's skin bitmaps and the seat plates' banker mark.
  virtual int ApplySkin(CSeatPlates* plates, SkinLibrary* skin);

  IMJTableViewScene* GetTableScene() const { return tableScene_; }

  // The GDI table's controls, which nothing of the engine table uses: the button fonts
  // (made only here), a claim or panel button's enabled colour, and panel buttons bound to
  // the form's windows 1815-1819 of the panel controls the scene admits (a mahjong scene's;
  // none here); how many are bound.
  virtual void CreateFonts() { gdi_.CreateFonts(); }
  virtual void EnableActionButton(CHoverButton& button, int enable) { ColorActionButton(button, enable); }
  virtual int ExchangeControls(CHoverButton (&panels)[kPanelButtons]);
  const TableViewGdiObjects& GdiObjects() const { return gdi_; }

 protected:
  bool ForwardsExtraMouse() const override { return false; }

 private:
  IMJTableViewScene* tableScene_ = nullptr;
  TableViewGdiObjects gdi_;
  static inline UINT clockPeriod_ = kClockMs;
};
