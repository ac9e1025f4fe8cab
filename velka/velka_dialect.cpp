// The toolbar's dialect button: the voice dialect's label and tooltip, cycled by a click.
#include "engine/control_record.h"
#include "engine/controls/advanced_button.h"
#include "engine/game_kernel.h"
#include "velka/velka_scene.h"

void CVelkaScene::CreateToolbar() {
  CMJGameScene::CreateToolbar();
  if (m_pDialectButton) return;
  // The seventh cell of the toolbar's icon strip.
  engine::ImageRegion icon = GetImageFrame(m_aImage[kImageIcons], 0);
  const int side = Metrics().m_aButton[1][0];
  icon.x += 6 * side;
  icon.width = icon.height = side;
  engine::ControlRecord* control = CreateTextControl(-100, -100, icon, CMD_DIALECT, "", 0);
  m_pDialectButton = control ? dynamic_cast<engine::AdvancedButton*>(control->logic) : nullptr;
  if (!m_pDialectButton) return;
  m_pDialectButton->SetTextColor(0x936DF3, 1);
  SetDialectLabel(host_.GetDialect());
  AddSystemStripButton(5, control);  // the strip's sixth place
}

void CVelkaScene::SetDialectLabel(int dialect) {
  if (!m_pDialectButton) return;
  static const char* const kLabels[2][2] = {{"普", "普通  话"}, {"广", "广东  话"}};
  if (dialect != 0 && dialect != 1) return;  // further dialects keep the label they had
  m_pDialectButton->FitText(kLabels[dialect][0], 0, 0, 1, 12);
  m_pDialectButton->SetTipText(kLabels[dialect][1]);
}
