// The member objects a variant's application holds by value, in this order: skin manager,
// connection, dispatcher, options; and the accessors that hand them out. The variants'
// applications derive from this with their options class.
#pragma once
#include "framework/skin_manager.h"
#include "mahjong/mj_game_app.h"
#include "mahjong/mj_notify_dispatcher.h"

template <class OptionsClass>
class CMJAppMembers : public CMJGameApp {
 public:
  using CMJGameApp::CMJGameApp;

  CSkinManager* GetSkinManager() override { return &skinManager_; }
  CGameConnection* GetConnection() override { return &connection_; }
  CMJGameConnection* GetMJConnection() { return &connection_; }
  CNotifyDispatcher* GetDispatcher() override { return &dispatcher_; }
  CMJGameOptions* GetOptions() override { return &options_; }
  OptionsClass& VariantOptions() { return options_; }
  // The table state of the enter and table-state replies is the options' record.
  uint8_t* GetTableStateBuffer() override { return reinterpret_cast<uint8_t*>(options_.GetTableState()); }

 private:
  CSkinManager skinManager_;
  CMJGameConnection connection_{this, this};
  CMJNotifyDispatcher dispatcher_{this, this};
  OptionsClass options_{this};
};
