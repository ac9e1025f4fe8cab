// What the engine table view asks of the mahjong scene beyond the engine facade's slots:
// the clean-up after a hand, the skin reload and the scene layout. The base scene implements
// it; the table view finds it on the scene it is given.
#pragma once

class IMJTableViewScene {
 public:
  virtual ~IMJTableViewScene() = default;
  virtual void HidePanelsWhenUnseated() = 0;
  virtual void ReloadSkinBitmaps() = 0;
  virtual void LayoutScene() = 0;
};
