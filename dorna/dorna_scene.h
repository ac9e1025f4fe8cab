// dorna's table scene: velka's, with the prevailing-wind label in place of the buy-horse
// box and a settlement panel that counts fan.
#pragma once
#include "velka/velka_scene.h"

class CDornaScene : public CVelkaScene {
 public:
  CDornaScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas, std::unique_ptr<engine::FrameBuffers> buffers,
              engine::EngineClock& clock = engine::EngineClock::Process(),
              engine::GameLog& log = engine::GameLog::Process());

  int GetRuleFlags() override;
  // There is no box to redraw.
  void CycleSkinStyle() override { CMJGameScene::CycleSkinStyle(); }
  void ShowSettlement(const uint8_t* payload) override;
  void DrawPlayerSettlement(int chair);
  void DrawWindRound(int wind);
  engine::Entity* WindRoundLabel() { return FindEntity(m_pWindRoundLabel); }

 protected:
  DornaResultRecord* StoredDornaResult();
  void CreateVariantBox() override;
  void DrawVariantBox(int faces) override;
  void HideVariantBox() override;

  uint32_t m_pWindRoundLabel = 0;
};
