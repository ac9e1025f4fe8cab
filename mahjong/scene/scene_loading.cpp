// Loading the table's images, and the piece lists the claim strip and the system strip draw their buttons over: frame 0
// of the style's left, right and middle pieces, in the resource manager's tracked memory.
#include "engine/image_region_list.h"
#include "engine/resources/resource_manager.h"
#include "mahjong/scene/scene_game.h"

void CMJGameScene::CreateFrameLists() {
  if (!m_pClaimFrames) m_pClaimFrames = NewImageRegionList(0);
  if (!m_pSystemFrames) m_pSystemFrames = NewImageRegionList(0);
}

void CMJGameScene::FillFrameList(engine::ImageRegionList* list, int firstEntry) {
  if (!list) return;
  engine::ResourceManager& memory = GetResourceManager();
  if (list->items) memory.FreeMemRes(list->items);
  list->items = nullptr;
  list->count = list->capacity = 0;
  constexpr int kPieces = 3;
  void* block = memory.NewMemRes(sizeof(engine::ImageRegion) * kPieces, nullptr);
  if (!block) return;
  list->items = static_cast<engine::ImageRegion*>(block);
  list->capacity = kPieces;
  // The entries hold left, middle, right; a list holds left, right, middle.
  for (int offset : {0, 2, 1}) list->items[list->count++] = GetImageFrame(m_aImage[firstEntry + offset], 0);
}

void CMJGameScene::FillFrameLists() {
  FillFrameList(m_pClaimFrames, kImageClaimFrames);
  FillFrameList(m_pSystemFrames, kImageSystemFrames);
}

void CMJGameScene::LoadResources() {
  LoadCommonImages();
  m_skin = ReadSceneSkinSettings(host_);
  m_bRobot = m_skin.robot;
  LoadTileImages(m_skin.StyleName().c_str());
  constexpr int kClothW = 744, kClothH = 710;
  GetCanvas().SetBackgroundImage(m_aImage[kImageCloth], 0, 0, kClothW, kClothH, 1);
}
