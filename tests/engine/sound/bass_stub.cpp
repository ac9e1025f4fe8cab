// A stand-in for bass.dll that plays nothing and appends each call it receives as one line
// to the file named by MJ_BASS_STUB_LOG. MJ_BASS_STUB_FAIL_START=1 makes BASS_Start fail.
// Built twice: with BASS_OLD_INTERFACE it exports BASS_SamplePlayEx and takes 32-bit
// offsets; without it, the channel functions and 64-bit offsets.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The first GetEnvironmentVariableA call with no buffer returns the size including the terminator.
// The second returns the length without it, so the sum matches only when the variable is set and
// unchanged. When it is unset, the size is 0 and nothing is logged. Lines longer than 599
// characters are cut by vsnprintf.
void Log(const char* format, ...) {
  std::string path(GetEnvironmentVariableA("MJ_BASS_STUB_LOG", nullptr, 0), '\0');
  if (path.empty() || GetEnvironmentVariableA("MJ_BASS_STUB_LOG", &path[0], DWORD(path.size())) + 1 != path.size())
    return;
  char line[600];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (FILE* f = std::fopen(path.c_str(), "ab")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

// Handles count up from 1 across all loads in the loaded module, memory or file alike.
DWORD g_nextSample = 1;

// Memory loads are logged by their length, since their bytes are not text. File loads are logged
// by their path.
DWORD Load(BOOL memory, const void* file, unsigned long long offset, DWORD length, DWORD max, DWORD flags) {
  const std::string what = memory ? "memory " + std::to_string(length) : static_cast<const char*>(file);
  Log("BASS_SampleLoad %s %llu %lu %lu 0x%lx", what.c_str(), offset, static_cast<unsigned long>(length),
      static_cast<unsigned long>(max), static_cast<unsigned long>(flags));
  return g_nextSample++;
}

}  // namespace

// C linkage and dllexport let the binding look the functions up by their BASS names.
#define STUB extern "C" __declspec(dllexport)

// The buffer starts zeroed, so an unset variable reads as an empty string and Start succeeds. Only
// a value starting with '1' makes it fail.
STUB BOOL __stdcall BASS_Start() {
  char fail[8] = {};
  GetEnvironmentVariableA("MJ_BASS_STUB_FAIL_START", fail, sizeof fail);
  Log("BASS_Start");
  return fail[0] == '1' ? FALSE : TRUE;
}
STUB BOOL __stdcall BASS_Stop() {
  Log("BASS_Stop");
  return TRUE;
}
STUB BOOL __stdcall BASS_Free() {
  Log("BASS_Free");
  return TRUE;
}
STUB BOOL __stdcall BASS_SampleFree(DWORD sample) {
  Log("BASS_SampleFree %lu", static_cast<unsigned long>(sample));
  return TRUE;
}

#ifdef BASS_OLD_INTERFACE
// The log says "window" only when the handle names a live window, which lets tests check that the
// main window was passed through.
STUB BOOL __stdcall BASS_Init(int device, DWORD freq, DWORD flags, HWND window) {
  Log("BASS_Init %d %lu %lu %s", device, static_cast<unsigned long>(freq), static_cast<unsigned long>(flags),
      IsWindow(window) ? "window" : "no window");
  return TRUE;
}
STUB DWORD __stdcall BASS_SampleLoad(BOOL memory, const void* file, DWORD offset, DWORD length, DWORD max,
                                     DWORD flags) {
  return Load(memory, file, offset, length, max, flags);
}
// The returned channel is 100 + sample.
STUB DWORD __stdcall BASS_SamplePlayEx(DWORD sample, DWORD start, int freq, int volume, int pan, BOOL loop) {
  Log("BASS_SamplePlayEx %lu %lu %d %d %d %d", static_cast<unsigned long>(sample), static_cast<unsigned long>(start),
      freq, volume, pan, loop);
  return 100 + sample;
}
#else
STUB BOOL __stdcall BASS_Init(int device, DWORD freq, DWORD flags, HWND window, const void* classId) {
  Log("BASS_Init %d %lu %lu %s %s", device, static_cast<unsigned long>(freq), static_cast<unsigned long>(flags),
      IsWindow(window) ? "window" : "no window", classId ? "class" : "null");
  return TRUE;
}
STUB DWORD __stdcall BASS_SampleLoad(BOOL memory, const void* file, unsigned long long offset, DWORD length, DWORD max,
                                     DWORD flags) {
  return Load(memory, file, offset, length, max, flags);
}
// Channels are numbered 200 + sample, so sample 1 plays as channel 201.
STUB DWORD __stdcall BASS_SampleGetChannel(DWORD sample, BOOL onlyNew) {
  Log("BASS_SampleGetChannel %lu %d", static_cast<unsigned long>(sample), onlyNew);
  return 200 + sample;
}
STUB BOOL __stdcall BASS_ChannelPlay(DWORD channel, BOOL restart) {
  Log("BASS_ChannelPlay %lu %d", static_cast<unsigned long>(channel), restart);
  return TRUE;
}
// Only this build exports a version query, and it always returns the same fixed value.
STUB DWORD __stdcall BASS_GetVersion() { return 0x02040000; }
#endif
