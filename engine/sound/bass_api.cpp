/*
 * Binds BASS exports by name into a BassApi through the platform's FindExport, choosing the old or
 * new interface by whether BASS_SamplePlayEx is exported. The required functions are chained with
 * && so that the first missing one stops the rest, and the api is then reset so no half-bound
 * table is left.
 */
#include "engine/sound/bass_api.h"

namespace engine {
namespace {

// Names of the new interface's uncalled exports, in the order of BassApi::unused; the assert keeps
// the two lengths equal at 17.
const char* const kUnusedNewExports[] = {
    "BASS_GetVersion",          "BASS_StreamCreateFile",    "BASS_StreamFree",          "BASS_ChannelGetInfo",
    "BASS_ChannelFlags",        "BASS_ChannelSetAttribute", "BASS_ChannelGetAttribute", "BASS_ChannelIsSliding",
    "BASS_ChannelGetData",      "BASS_ChannelPause",        "BASS_ChannelStop",         "BASS_ChannelIsActive",
    "BASS_ChannelGetLength",    "BASS_ChannelGetPosition",  "BASS_ChannelSetPosition",  "BASS_ChannelSeconds2Bytes",
    "BASS_ChannelBytes2Seconds"};
static_assert(sizeof kUnusedNewExports / sizeof kUnusedNewExports[0] == sizeof BassApi().unused / sizeof(void*),
              "one slot per unused export");

template <typename Fn>
bool Bind(BassPlatform& platform, void* library, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(platform.FindExport(library, name));
  return slot != nullptr;
}

}  // namespace

bool BindBass(BassPlatform& platform, void* library, BassApi& api, bool& oldInterface) {
  api = BassApi();
  // Probed before any binding so the branch below knows which signatures of BASS_Init and
  // BASS_SampleLoad to take; oldInterface stays set even when binding then fails.
  oldInterface = platform.FindExport(library, "BASS_SamplePlayEx") != nullptr;
  bool ok = Bind(platform, library, "BASS_Start", api.Start) && Bind(platform, library, "BASS_Stop", api.Stop) &&
            Bind(platform, library, "BASS_Free", api.Free);
  // Optional: its result does not count toward ok.
  Bind(platform, library, "BASS_SampleFree", api.SampleFree);
  if (oldInterface) {
    ok = ok && Bind(platform, library, "BASS_Init", api.Init4) &&
         Bind(platform, library, "BASS_SampleLoad", api.SampleLoad32) &&
         Bind(platform, library, "BASS_SamplePlayEx", api.SamplePlayEx);
  } else {
    ok = ok && Bind(platform, library, "BASS_Init", api.Init5) &&
         Bind(platform, library, "BASS_SampleLoad", api.SampleLoad64) &&
         Bind(platform, library, "BASS_SampleGetChannel", api.SampleGetChannel) &&
         Bind(platform, library, "BASS_ChannelPlay", api.ChannelPlay);
    for (std::size_t i = 0; i < sizeof api.unused / sizeof api.unused[0]; ++i)
      api.unused[i] = platform.FindExport(library, kUnusedNewExports[i]);
  }
  // Example: a library with BASS_SamplePlayEx but no BASS_Init leaves ok false, so every slot,
  // including those already bound, goes back to null.
  if (!ok) api = BassApi();
  return ok;
}

}  // namespace engine
