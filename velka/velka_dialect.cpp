// The toolbar's dialect button: the voice dialect's label and tooltip, cycled by a click.
#include "engine/controls/advanced_button.h"
#include "engine/game_kernel.h"
#include "velka/velka_scene.h"

void CVelkaScene::CreateToolbar() {
  CMJGameScene::CreateToolbar();
  engine::ControlHost* controls = GetControlHost();
  if (!controls || m_pDialectButton) return;
  auto* button = new engine::AdvancedButton(*controls);
  if (!GetKernel().AttachObject(button)) {
    delete button;
    return;
  }
  m_pDialectButton = button;
  button->CreatePlane(CMD_DIALECT, -100, -100, 30, 30, 0);
  button->SetTextColor(0x936DF3, 1);
  button->SetTransparentColor(0);
  // The seventh icon of the toolbar's square icon strip.
  engine::ImageRegion icon = GetImageFrame(m_aImage[kImageIcons], 0);
  const int side = icon.height;
  icon.x += 6 * side;
  icon.width = side;
  button->SetBackImage(icon, 0, 1.0, 1);
  SetDialectLabel(host_.GetDialect());
}

void CVelkaScene::SetDialectLabel(int dialect) {
  if (!m_pDialectButton) return;
  static const char* const kLabels[2][2] = {{"普", "普通  话"}, {"广", "广东  话"}};
  if (dialect != 0 && dialect != 1) return;  // further dialects keep the label they had
  m_pDialectButton->FitText(kLabels[dialect][0], 0, 0, 1, 12);
  m_pDialectButton->SetTipText(kLabels[dialect][1]);
}
