// The BASS audio library as the engine binds it at run time: the exported functions by
// name (stdcall on 32-bit Windows), and the platform seam that finds bass.dll, its exports,
// the main window and the program's own resources. The old interface is the one that
// exports BASS_SamplePlayEx; the new one plays through channels.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define BASS_CALL __stdcall
#else
#define BASS_CALL
#endif

namespace engine {

using BassBool = int;
using BassDword = std::uint32_t;
using BassQword = std::uint64_t;

// Sample loading: at most 3 playbacks at once; a fourth overrides the longest playing.
constexpr BassDword kBassSampleMax = 3;
constexpr BassDword kBassSampleOverLongest = 0x20000;

struct BassApi {
  BassBool(BASS_CALL* Init4)(int device, BassDword freq, BassDword flags, void* window) = nullptr;
  BassBool(BASS_CALL* Init5)(int device, BassDword freq, BassDword flags, void* window, const void* classId) = nullptr;
  BassBool(BASS_CALL* Start)() = nullptr;
  // Old interface: a 32-bit offset; new interface: a 64-bit one.
  BassDword(BASS_CALL* SampleLoad32)(BassBool memory, const void* file, BassDword offset, BassDword length,
                                     BassDword max, BassDword flags) = nullptr;
  BassDword(BASS_CALL* SampleLoad64)(BassBool memory, const void* file, BassQword offset, BassDword length,
                                     BassDword max, BassDword flags) = nullptr;
  BassBool(BASS_CALL* SampleFree)(BassDword sample) = nullptr;
  BassBool(BASS_CALL* Stop)() = nullptr;
  BassBool(BASS_CALL* Free)() = nullptr;
  BassDword(BASS_CALL* SamplePlayEx)(BassDword sample, BassDword start, int freq, int volume, int pan,
                                     BassBool loop) = nullptr;
  BassDword(BASS_CALL* SampleGetChannel)(BassDword sample, BassBool onlyNew) = nullptr;
  BassBool(BASS_CALL* ChannelPlay)(BassDword channel, BassBool restart) = nullptr;
  // The other exports of the new interface: bound, never called.
  void* unused[17] = {};
};

// What loading BASS needs of the platform.
class BassPlatform {
 public:
  virtual ~BassPlatform() = default;
  virtual bool LibraryPresent() = 0;  // bass.dll lies in <exe dir>
  virtual void* OpenLibrary() = 0;    // null on failure
  virtual void* FindExport(void* library, const char* name) = 0;
  virtual void CloseLibrary(void* library) = 0;
  virtual void* MainWindow() = 0;
  // The bytes of the program's resource of that numeric id and type; false when none.
  virtual bool FindProgramResource(int id, const char* type, const void** bytes, std::uint32_t* size) = 0;
};

// Binds the exports of the interface the library offers. Returns false (api cleared)
// when a function the engine calls is missing; `oldInterface` tells which one it is.
bool BindBass(BassPlatform& platform, void* library, BassApi& api, bool& oldInterface);

}  // namespace engine
