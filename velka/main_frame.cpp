/*
 * Adds the side pane to the mahjong frame. m_pSidePane is set only when the pane is created, and
 * the skin and table-entry steps reach the pane only through that pointer.
 */
#include "velka/main_frame.h"

#include "framework/messages.h"

bool CMainFrame::CreateAdvertPane(HWND parent, int id) {
  if (!sidePane_.CreateChild(parent, id)) return false;
  m_pSidePane = &sidePane_;
  return true;
}

void CMainFrame::ApplySkin() {
  CMJGameFrameWnd::ApplySkin();
  if (m_pSidePane) m_pSidePane->LoadBackground();
}

void CMainFrame::OnTableEntered() {
  for (HWND pane : {GetChatView(), GetPlayerView(), GetTableView() ? GetTableView()->Handle() : nullptr})
    if (pane) SendMessageA(pane, WM_TABLE_ENTERED, 0, 0);
  if (m_pSidePane) m_pSidePane->Send(WM_TABLE_ENTERED, 0, 0);
  PostAdvertAddress();  // to the side pane, which is also the advert pane
}
