// What a built-in function receives: the host (for its failure reports and script
// starts), the engine and the calling context with its arguments.
#pragma once

#include <cstdint>
#include <string>

#include "script/script_host.h"

struct BuiltinCall {
  ScriptHost& host;
  ScriptEngine& engine;
  ScriptContext& context;

  long Count() const { return static_cast<long>(context.GetCount()); }
  int Int(long i) const { return context.GetAt(i).ToInt(); }
  std::uint32_t Id(long i) const { return static_cast<std::uint32_t>(Int(i)); }
  std::uint32_t Color(long i) const { return static_cast<std::uint32_t>(Int(i)); }
  double Double(long i) const { return context.GetAt(i).ToDouble(); }
  std::string Text(long i) const { return context.GetAt(i).GetText(); }
  int Error(int kind) const { return host.ReportCallError(context, kind); }
};

using BuiltinFunction = int (*)(const BuiltinCall& call);

// Plane sides the create and plane built-ins accept.
inline constexpr int kMaxPlaneSide = 4096;
inline bool IsPlaneSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxPlaneSide && height <= kMaxPlaneSide;
}
