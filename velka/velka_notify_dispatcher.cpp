#include "velka/velka_notify_dispatcher.h"

#include "base/wire_words.h"
#include "velka/velka_scene.h"

int CVelkaNotifyDispatcher::OnPlayerStarted(const uint8_t* payload) {
  const int highlighted = CMJNotifyDispatcher::OnPlayerStarted(payload);
  // The identity block's chair; the dispatcher checked it before any handler runs.
  if (auto* scene = dynamic_cast<CVelkaScene*>(Mahjong().Scene())) scene->ShowReadyMark(WordAt(payload, 12));
  return highlighted;
}
