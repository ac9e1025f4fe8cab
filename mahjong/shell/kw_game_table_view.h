// The table pane that hosts an engine scene: it attaches the scene, sets up the engine's
// screen, drives it from a render timer and a 100 ms hover timer once the table is
// entered, forwards mouse and keys, paints the engine's frame and shuts the engine down
// when the window goes. Nothing reaches the scene before it is attached, input waits for
// the engine's screen, and after WM_DESTROY nothing reaches it at all.
#pragma once
#include <windows.h>

#include <cstdint>

#include "engine/facade.h"
#include "framework/game_view.h"

class CKWGameTableView : public CGameTableView, public engine::EngineHost {
 public:
  // The render timer is timer 0: whether it runs is kept in a flag, never read from its id.
  static constexpr UINT_PTR kRenderTimer = 0;
  static constexpr UINT kRenderMs = 1, kProcedureRenderMs = 5, kHoverMs = 100;

  ~CKWGameTableView() override;

  // Stores the scene unless it refuses the view, then initialises the engine on it; 0 when
  // refused (or none). Call it once the window exists.
  virtual int AttachScene(engine::CZovuVozi* scene);
  // 1: the screen is set up at the first update and the scene laid out at table entry;
  // 0: both at table entry. Only before entry.
  void SetAttachMode(int mode);
  // Sets up the engine's screen on this window; only once, before table entry.
  void InitScreen();
  // The framework view's first update (called by the frame once the pane is placed).
  virtual void OnInitialUpdate();

  // engine::EngineHost
  void KillTimers() override;
  bool IsMainWindowVisible() override;
  void SetCursorPos(int x, int y) override { ::SetCursorPos(x, y); }
  void EndGame() override;

  engine::CZovuVozi* GetScene() const { return scene_; }
  int IsEntered() const { return entered_; }
  int GetAttachMode() const { return attachMode_; }
  bool IsRenderTimerRunning() const { return renderRunning_; }
  UINT_PTR GetHoverTimer() const { return hoverRunning_ ? hoverTimer_ : 0; }
  bool IsPointerInside() const { return pointerInside_; }

  bool PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  bool OnPaint() override;
  void OnSize(UINT type, int width, int height) override;
  void OnDestroy() override;
  bool OnTimer(UINT_PTR id) override;

  // WM_TABLE_ENTERED.
  virtual LRESULT OnTableEntered();
  // Which messages this view passes to the scene besides moves, left and right buttons
  // and keys: the wheel, the double click (as a left press) and the middle buttons.
  virtual bool ForwardsExtraMouse() const { return true; }
  // The scene may take input: attached, its screen set up, this window alive and not
  // inside a resize.
  bool TakesInput() const;

 private:
  bool RouteMouse(UINT msg, WPARAM w, LPARAM l);
  void RenderTick();
  void ProcedureTick();
  void FrameDone();
  void HoverTick(UINT_PTR id);
  void StoreWindowOrigin();
  static void CALLBACK RenderProcedure(HWND hwnd, UINT, UINT_PTR, DWORD);

  engine::CZovuVozi* scene_ = nullptr;
  int attachMode_ = 0;
  int entered_ = 0;
  bool screenReady_ = false;
  bool renderRunning_ = false, hoverRunning_ = false;
  UINT_PTR hoverTimer_ = 0;
  bool pointerInside_ = false;
  bool destroyed_ = false;
  bool resizing_ = false;
};
