// A resource manager with a recording host and log, a recording sound system and a sound
// player on both: the fixture of every sound test.
#pragma once

#include "engine/sound/sound_player.h"
#include "tests/engine/resources/resource_test_support.h"
#include "tests/engine/sound/sound_fakes.h"

struct SoundRig {
  engine_test::FixedTime time;
  engine_test::MemoryAppender appender;
  engine::GameLog log{time, appender, "logs/"};
  restest::RecordingHost host;
  engine::ResourceManager manager{host, log, ""};
  RecordingSoundSystem system;
  engine::SoundPlayer player{system, manager};
};
