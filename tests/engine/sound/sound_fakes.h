// A sound system that records every call (MCI strings with scripted answers), and a BASS
// platform whose "library" is a set of functions that record their calls.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/sound/bass_api.h"
#include "engine/sound/sound_system.h"

// Records each call as a text line instead of making sound. MCI replies come from answers, and
// short paths from shortPaths.
class RecordingSoundSystem : public engine::SoundSystem {
 public:
  std::vector<std::string> calls;
  std::map<std::string, std::string> answers;  // MCI command -> reply text
  std::map<std::string, std::string> shortPaths;
  // answers[command] inserts an empty entry for an unscripted command, so its reply is an empty
  // string. Every command reports success (0). snprintf cuts the reply to replyLength.
  std::uint32_t SendMci(const char* command, char* reply, unsigned replyLength) override {
    calls.push_back(std::string("mci ") + command);
    std::snprintf(reply, replyLength, "%s", answers[command].c_str());
    return 0;
  }
  // A path with no entry is returned unchanged.
  std::string ShortPath(const std::string& path) override {
    auto it = shortPaths.find(path);
    return it == shortPaths.end() ? path : it->second;
  }
  void PlayFileSound(const char* path, unsigned flags) override {
    calls.push_back("sndPlaySound " + std::string(path) + " " + std::to_string(flags));
  }
  void PlayResourceSound(int id, const char* type, unsigned flags) override {
    calls.push_back("PlaySound " + std::to_string(id) + " " + type + " " + std::to_string(flags));
  }
};

namespace fakebass {

// The fake library is plain functions with fixed signatures, so their shared state lives here.
// initResult and startResult let a test make Init or Start fail.
struct State {
  std::vector<std::string> calls;
  int initResult = 1, startResult = 1;
  engine::BassDword nextSample = 1;
};
// An inline function in a header gives one State for the whole test program.
inline State& S() {
  static State state;
  return state;
}
// The attribute lets GCC and Clang check each Log format against its arguments.
inline void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Log(const char* format, ...) {
  // Lines longer than 511 characters are cut by vsnprintf.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  S().calls.push_back(line);
}
// A fixed non-null pointer stands for the main window. Init logs "window" only if the binding
// passes back this exact value.
inline void* const kWindow = reinterpret_cast<void*>(0x1234);

using namespace engine;
// Both Init forms return initResult, so a test that sets it to 0 sees Init fail under either
// interface.
inline BassBool BASS_CALL Init4(int d, BassDword f, BassDword fl, void* w) {
  Log("Init %d %u %u %s", d, f, fl, w == kWindow ? "window" : "?");
  return S().initResult;
}
inline BassBool BASS_CALL Init5(int d, BassDword f, BassDword fl, void* w, const void* c) {
  Log("Init %d %u %u %s %s", d, f, fl, w == kWindow ? "window" : "?", c ? "class" : "null");
  return S().initResult;
}
inline BassBool BASS_CALL Start() {
  Log("Start");
  return S().startResult;
}
inline BassBool BASS_CALL Stop() {
  Log("Stop");
  return 1;
}
inline BassBool BASS_CALL Free() {
  Log("Free");
  return 1;
}
inline BassBool BASS_CALL SampleFree(BassDword) {
  Log("SampleFree");
  return 1;
}
// Memory loads are logged as "memory:" followed by their len bytes as text, for example
// "memory:VOX". Any load whose text contains "missing" fails with 0. Every other load takes the
// next handle.
inline BassDword Load(const char* form, BassBool mem, const void* file, BassQword off, BassDword len, BassDword max,
                      BassDword flags) {
  const std::string what =
      mem ? "memory:" + std::string(static_cast<const char*>(file), len) : static_cast<const char*>(file);
  Log("%s %s %llu %u %u 0x%x", form, what.c_str(), static_cast<unsigned long long>(off), len, max, flags);
  return what.find("missing") != std::string::npos ? 0 : S().nextSample++;
}
inline BassDword BASS_CALL Load32(BassBool m, const void* f, BassDword o, BassDword l, BassDword x, BassDword fl) {
  return Load("SampleLoad32", m, f, o, l, x, fl);
}
inline BassDword BASS_CALL Load64(BassBool m, const void* f, BassQword o, BassDword l, BassDword x, BassDword fl) {
  return Load("SampleLoad64", m, f, o, l, x, fl);
}
// Returns 500 + sample as the channel.
inline BassDword BASS_CALL PlayEx(BassDword s, BassDword st, int fr, int v, int p, BassBool lp) {
  Log("SamplePlayEx %u %u %d %d %d %d", s, st, fr, v, p, lp);
  return 500 + s;
}
// Returns 900 + sample, so sample 1 plays as channel 901.
inline BassDword BASS_CALL GetChannel(BassDword s, BassBool onlyNew) {
  Log("SampleGetChannel %u %d", s, onlyNew);
  return 900 + s;
}
inline BassBool BASS_CALL ChannelPlay(BassDword c, BassBool restart) {
  Log("ChannelPlay %u %d", c, restart);
  return 1;
}

}  // namespace fakebass

// present and opens decide whether the library is found and whether it opens. exports maps BASS
// names to the fake functions, and tests erase entries to make the library incomplete.
class FakeBassPlatform : public engine::BassPlatform {
 public:
  bool present = true, opens = true;
  std::map<std::string, void*> exports;
  int opened = 0, closed = 0;
  std::map<int, std::string> resources;  // id -> bytes (type "sound")

  // The four common functions are exported either way; the parameter chooses the old or new form
  // of Init, SampleLoad and playback. The last line resets the shared log, results and sample
  // numbering.
  explicit FakeBassPlatform(bool oldInterface) {
    exports["BASS_Start"] = reinterpret_cast<void*>(&fakebass::Start);
    exports["BASS_Stop"] = reinterpret_cast<void*>(&fakebass::Stop);
    exports["BASS_Free"] = reinterpret_cast<void*>(&fakebass::Free);
    exports["BASS_SampleFree"] = reinterpret_cast<void*>(&fakebass::SampleFree);
    if (oldInterface) {
      exports["BASS_Init"] = reinterpret_cast<void*>(&fakebass::Init4);
      exports["BASS_SampleLoad"] = reinterpret_cast<void*>(&fakebass::Load32);
      exports["BASS_SamplePlayEx"] = reinterpret_cast<void*>(&fakebass::PlayEx);
    } else {
      exports["BASS_Init"] = reinterpret_cast<void*>(&fakebass::Init5);
      exports["BASS_SampleLoad"] = reinterpret_cast<void*>(&fakebass::Load64);
      exports["BASS_SampleGetChannel"] = reinterpret_cast<void*>(&fakebass::GetChannel);
      exports["BASS_ChannelPlay"] = reinterpret_cast<void*>(&fakebass::ChannelPlay);
    }
    fakebass::S() = fakebass::State();
  }
  bool LibraryPresent() override { return present; }
  // The platform itself serves as the library handle. Each successful open is counted, and null is
  // returned when opens is false.
  void* OpenLibrary() override { return opens ? (++opened, this) : nullptr; }
  // The handle is ignored. An erased or unknown name yields null.
  void* FindExport(void*, const char* name) override {
    auto it = exports.find(name);
    return it == exports.end() ? nullptr : it->second;
  }
  void CloseLibrary(void*) override { ++closed; }
  void* MainWindow() override { return fakebass::kWindow; }
  // Only type "sound" matches. The bytes point into the stored string and stay valid while its map
  // entry lives.
  bool FindProgramResource(int id, const char* type, const void** bytes, std::uint32_t* size) override {
    auto it = resources.find(id);
    if (it == resources.end() || std::strcmp(type, "sound") != 0) return false;
    *bytes = it->second.data();
    *size = static_cast<std::uint32_t>(it->second.size());
    return true;
  }
};
