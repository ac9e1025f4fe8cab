// The advert and silver-ranking pane: a tab strip with the operator's page ("Tavrin游") and
// the silver ranking ("银子榜"), a painted table of the four seated players with the silver
// of the last hand and the running totals since the program started.
#pragma once
#include <windows.h>

#include "framework/panes/custom_tab_ctrl.h"
#include "framework/panes/html_ctrl.h"
#include "framework/panes/ranking_rows.h"

class CHistoryList : public ui::Window {
 public:
  static const char kClassName[];  // "CHistoryList"
  static constexpr int kNameLimit = 96;

  CHistoryList();
  bool Create(DWORD style, const RECT& rect, HWND parent, int id);
  void AddRow(const char* name, int32_t amount, int32_t total) { rows_.AddRow(name, amount, total); }
  void SetRow(int index, int32_t amount, int32_t total, bool repaint);
  RankingRow& GetRow(int index) { return rows_.GetRow(index); }
  RankingRows& Rows() { return rows_; }
  bool HasBackground() const { return background_ != nullptr; }

 protected:
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return background_ != nullptr; }

 private:
  RankingRows rows_;
  ui::Font font_;
  ui::Bitmap background_;
};

class CAdHistoryView : public CGameFormView {
 public:
  static const char kWebTab[];      // "Tavrin游"
  static const char kRankingTab[];  // "银子榜"

  explicit CAdHistoryView(PaneHost* host = nullptr);
  void OnInitialUpdate() override;

  void ShowRanking(int flag);
  void UpdateRanking(const int32_t amounts[4]);
  virtual void LoadBackground();

  int IsRankingShown() const { return rankingShown_; }
  CHtmlCtrl& WebPage() { return web_; }
  CHistoryList& Ranking() { return ranking_; }
  CCustomTabCtrl* Tabs() const { return tabs_; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  bool OnNotify(NMHDR* header, LRESULT* result) override;
  bool OnEraseBackground(HDC dc) override;
  void OnSize(UINT type, int width, int height) override;

 private:
  void OnTableEntered(WPARAM heapAddress);
  CHtmlCtrl web_;
  CCustomTabCtrl* tabs_ = nullptr;  // the template's strip, owned by its window
  CHistoryList ranking_;
  int rankingShown_ = 0;
  HBITMAP background_ = nullptr;  // the skin's, not owned
};
