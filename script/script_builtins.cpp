// The system built-ins (always on) and the create and resource groups. Each function
// returns SR_CONTINUE, SR_WAIT or SR_ERROR (reported through ReportCallError); the host
// tries the groups in turn and a name no group knows gives SR_NOT_HANDLED.
#include <cstring>
#include <iterator>
#include <string>

#include "script/script_builtin_call.h"
#include "script/script_builtin_words.h"
#include "script/script_paths.h"

namespace bw = builtin_words;

namespace {

// Off the view until a script moves it.
constexpr int kOffView = -100000;
// Layer given to new planes and images when the call names none.
constexpr int kDefaultLayer = 4;

// min_args is checked before the function runs, so a function reads arguments below that count
// without checking Count itself.
struct NamedBuiltin {
  const char* name;
  long min_args;
  BuiltinFunction function;
};

// Looks the call name up by exact byte match, and the first entry that matches wins. Too few
// arguments is reported as CE_TOO_FEW_ARGS. An unknown name gives SR_NOT_HANDLED, so the host can
// try the next group.
int Dispatch(const NamedBuiltin* table, std::size_t size, const BuiltinCall& call) {
  const std::string name = call.context.GetCallName().Str();
  for (std::size_t i = 0; i < size; ++i) {
    if (name != table[i].name) continue;
    if (call.Count() < table[i].min_args) return call.Error(CE_TOO_FEW_ARGS);
    return table[i].function(call);
  }
  return SR_NOT_HANDLED;
}

int Wait(const BuiltinCall& call) {
  // Posts a wake event for this context, delayed by the first argument; SR_WAIT suspends the
  // script until that event arrives.
  call.engine.PostAfterEvent(call.Int(0), EM_SCRIPT_WAKE, &call.context, call.host.GetControlId(), 0);
  return SR_WAIT;
}

int Rgb(const BuiltinCall& call) {
  // Keeps only the low byte of each argument: 255, 128, 0 gives 0x0080FF, with the first argument
  // in the lowest byte.
  const unsigned color = (call.Color(0) & 0xFF) | (call.Color(1) & 0xFF) << 8 | (call.Color(2) & 0xFF) << 16;
  call.context.ClearStack();
  call.context.Push(ScriptValue::FromUnsigned(color));
  return SR_CONTINUE;
}

int RunScript(const BuiltinCall& call) {
  std::string arguments;
  // Arguments after the first are joined with commas: a call with "a", 1, "x" starts "a" with
  // "1,x". A call with only a name passes an empty text.
  for (long i = 1; i < call.Count(); ++i) arguments += (i > 1 ? "," : "") + call.Text(i);
  call.host.RunScriptByName(call.context.GetAt(0), ScriptValue::Text(arguments));
  return SR_CONTINUE;
}

// Clearing the stack first leaves exactly two results: width, then height.
int ScreenSize(const BuiltinCall& call) {
  call.context.ClearStack();
  call.context.Push(ScriptValue::FromInt(call.engine.GetViewWidth()));
  call.context.Push(ScriptValue::FromInt(call.engine.GetViewHeight()));
  return SR_CONTINUE;
}

int Timestamp(const BuiltinCall& call) {
  // The line reads as the engine's last time, a colon, and then the text.
  call.engine.WriteGameLog(std::to_string(call.engine.GetLastTime()) + ":" + call.Text(0));
  return SR_CONTINUE;
}

int PlaySound(const BuiltinCall& call) {
  const std::string name = call.Text(0);
  // Names outside the folder are rejected before anything is played, and a failed play is reported
  // as CE_FAILED.
  if (!IsPathInsideFolder(name)) return call.Error(CE_BAD_ARGS);
  return call.engine.PlayFolderSound(name) ? SR_CONTINUE : call.Error(CE_FAILED);
}

int PushNewEntity(const BuiltinCall& call, std::uint32_t id) {
  // An id of 0 means the engine could not create the entity; otherwise the id replaces the
  // arguments as the call's only result.
  if (id == 0) return call.Error(CE_FAILED);
  call.context.ClearStack();
  call.context.Push(ScriptValue::FromUnsigned(id));
  return SR_CONTINUE;
}

int CreatePlane(const BuiltinCall& call) {
  const int width = call.Int(0);
  const int height = call.Int(1);
  if (!IsPlaneSize(width, height)) return call.Error(CE_BAD_ARGS);
  // Each side must be 1 to 4096. Color defaults to kScriptColorKey and layer to 4, and the plane
  // starts at kOffView on both axes.
  const std::uint32_t color = call.Count() >= 3 ? call.Color(2) : kScriptColorKey;
  const int layer = call.Count() >= 4 ? call.Int(3) : kDefaultLayer;
  return PushNewEntity(call, call.engine.CreatePlane(layer, kOffView, kOffView, width, height, color, ""));
}

int CreateImage(const BuiltinCall& call) {
  const int frame = call.Count() >= 2 ? call.Int(1) : 0;
  const int layer = call.Count() >= 3 ? call.Int(2) : kDefaultLayer;
  // Frame defaults to 0 and must not be negative; a region whose imageId is 0 means no such image
  // or frame, which is reported as CE_FAILED.
  if (frame < 0) return call.Error(CE_BAD_ARGS);
  const ScriptImageRegion region = call.engine.GetImageFrameByName(call.Text(0), frame);
  if (region.imageId == 0) return call.Error(CE_FAILED);
  return PushNewEntity(call, call.engine.CreateImageEntityEx(layer, kOffView, kOffView, region, "", kScriptColorKey));
}

int SetResourceDir(const BuiltinCall& call) {
  const std::string folder = call.Text(0);
  // The folder is checked before the engine's resource folder changes, so a rejected name leaves
  // the previous folder in place.
  if (!IsPathInsideFolder(folder)) return call.Error(CE_BAD_ARGS);
  call.engine.SetResourceDir(folder);
  return SR_CONTINUE;
}

// Files before a failing one stay loaded.
int Preload(const BuiltinCall& call) {
  for (long i = 0; i < call.Count(); ++i) {
    const std::string file = call.Text(i);
    // Arguments are checked and loaded one at a time, so a rejected path also stops the loop with
    // the earlier files loaded.
    if (!IsPathInsideFolder(file)) return call.Error(CE_BAD_ARGS);
    if (!call.engine.PreloadImage(file)) return call.Error(CE_FAILED);
  }
  return SR_CONTINUE;
}

// Several entries share one function under different names; min_args is set per name.
constexpr NamedBuiltin kSystem[] = {
    {bw::kWait, 1, Wait},
    {bw::kWaitAscii, 1, Wait},
    {bw::kRedYellowGreen, 3, Rgb},
    {bw::kColor, 3, Rgb},
    {bw::kRgb, 3, Rgb},
    {bw::kRunScript, 1, RunScript},
    {bw::kRunScriptAscii, 1, RunScript},
    {bw::kScreenSize, 0, ScreenSize},
    {bw::kTimestamp, 1, Timestamp},
    {bw::kPlaySound, 1, PlaySound},
};
constexpr NamedBuiltin kCreate[] = {{bw::kCreatePlane, 2, CreatePlane}, {bw::kCreateImage, 1, CreateImage}};
constexpr NamedBuiltin kResource[] = {{bw::kSetResourceDir, 1, SetResourceDir}, {bw::kPreload, 1, Preload}};

}  // namespace

int ScriptHost::CallSystemBuiltin(ScriptContext& context) {
  // A fresh BuiltinCall is built for each call and refers to this host, its engine and the calling
  // context without copying them.
  return Dispatch(kSystem, std::size(kSystem), BuiltinCall{*this, engine_, context});
}

int ScriptHost::CallCreateBuiltin(ScriptContext& context) {
  return Dispatch(kCreate, std::size(kCreate), BuiltinCall{*this, engine_, context});
}

int ScriptHost::CallResourceBuiltin(ScriptContext& context) {
  return Dispatch(kResource, std::size(kResource), BuiltinCall{*this, engine_, context});
}
