// The dice's engine objects, made when first asked for, and the step that plays a die's
// track, as the variant scenes use them.
#include <algorithm>

#include "engine/apply_steps.h"
#include "engine/control_record.h"
#include "engine/kind_records.h"
#include "engine/kinds/keyframe_track.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_faces.h"

engine::Entity* CMJGameScene::DiceEntity(int die) {
  if (die < 0 || die > 3) return nullptr;
  if (!m_aDiceEntity[die]) {
    engine::Entity* e = CreateTrackEntity(3, -1000, -1000, nullptr, "");
    if (!e) return nullptr;
    e->SetSize(106, 99);
    ShowEntity(e, 0);
    m_aDiceEntity[die] = e->GetId();
  }
  return FindEntity(m_aDiceEntity[die]);
}

engine::TrackSegment* CMJGameScene::DiceTrack(int track) {
  if (track < 0 || track > 11) return nullptr;
  // Track k plays the nine 106 x 99 frames of dice picture k side by side, 60 ms each; cut
  // again when the picture was loaded anew.
  engine::TrackSegment& segment = m_aDiceTrack[track];
  if (!segment.keys || segment.keys[0].imageId != m_aImage[track])
    engine::BuildStripTrack(&segment, 9, m_aImage[track], 106, 99, 60);
  return &segment;
}

uint32_t CMJGameScene::DiceEvent(int which) {
  if (which < 0 || which > 1) return 0;
  if (!m_aDiceEvent[which]) m_aDiceEvent[which] = NewEventId();
  return m_aDiceEvent[which];
}

int StepPlayTrack(engine::Entity* entity, engine::ApplyParams*, engine::GameKernel*, std::uint32_t now) {
  engine::KeyframeTrack* track = entity ? engine::KeyframeTrack::Of(entity) : nullptr;
  if (!track) return 1;
  if (!track->IsPlaying()) track->Play();  // the throw restarts its tracks paused
  if (!entity->IsVisible()) {
    entity->Show();
    entity->Commit();
  }
  return track->Advance(now) == 0 ? 1 : 0;
}

CMJGameScene::~CMJGameScene() {
  for (engine::TrackSegment& track : m_aDiceTrack) engine::FreeTrackKeys(track);
}
