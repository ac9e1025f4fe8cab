/*
 * Matches typed text against a fixed table of command texts and runs the matching ConsoleTarget
 * call, and builds the texts of the two diagnostic popups. RunConsoleCommand walks kCommands in
 * table order with strcmp, so a command matches only as the whole, case-sensitive text.
 * FormatSystemInfo builds rich-text rows, and FormatScreenInfo builds a single plain string.
 */
#include "engine/controls/console_commands.h"

#include <cstring>

namespace engine {

namespace {
constexpr int kRed = 255;
constexpr int kWhite = 0xFFFFFF;

struct Command {
  const char* text;
  void (*run)(ConsoleTarget&);
};

// Every text here is distinct, so at most one entry can match. Entries with a space, such as the
// invalidate pair, must match including that single space.
const Command kCommands[] = {
    {"/showsystem", [](ConsoleTarget& t) { t.ShowSystemInfo(); }},
    {"/logon", [](ConsoleTarget& t) { t.SetLogSwitch(true); }},
    {"/logoff", [](ConsoleTarget& t) { t.SetLogSwitch(false); }},
    {"/showfps", [](ConsoleTarget& t) { t.SetFpsOverlay(true); }},
    {"/hidefps", [](ConsoleTarget& t) { t.SetFpsOverlay(false); }},
    {"/invalidate need", [](ConsoleTarget& t) { t.SetFullScreenRedraw(false); }},
    {"/invalidate fullscreen", [](ConsoleTarget& t) { t.SetFullScreenRedraw(true); }},
    {"/show invalidatearea", [](ConsoleTarget& t) { t.SetDirtyRectOverlay(true); }},
    {"/hide invalidatearea", [](ConsoleTarget& t) { t.SetDirtyRectOverlay(false); }},
    {"/endgame", [](ConsoleTarget& t) { t.EndGame(); }},
    {"/showgameset", [](ConsoleTarget& t) { t.ShowScreenInfo(); }},
    {"/velnora", [](ConsoleTarget& t) { t.OnHiddenCommand(); }},
};

// One "<label>：<color=255>value<color=16777215;break>" row.
void AppendRow(std::string& out, const char* label, std::int64_t value) {
  // Each row starts with a space and ends with a break tag. For example, value 12 gives "
  // label：<color=255>12<color=16777215;break>".
  out += " ";
  out += label;
  out +=
      "：<color=" + std::to_string(kRed) + ">" + std::to_string(value) + "<color=" + std::to_string(kWhite) + ";break>";
}

std::string Triple(std::int32_t value) {
  // For example, 640 gives "/c(255)640/c(16777215)".
  return "/c(" + std::to_string(kRed) + ")" + std::to_string(value) + "/c(" + std::to_string(kWhite) + ")";
}
}  // namespace

int RunConsoleCommand(ConsoleTarget& target, const char* text) {
  // A null text is never a command and returns 0, just like unknown text.
  if (!text) return 0;
  for (const Command& command : kCommands) {
    if (std::strcmp(text, command.text) == 0) {
      command.run(target);
      return 1;
    }
  }
  return 0;
}

std::string FormatSystemInfo(const SystemStats& s) {
  // The margin tag opens the markup, the rows follow in a fixed order, and no closing tag is
  // added.
  std::string out = "<rightmargin=20;leftmargin=20>";
  AppendRow(out, "实体", s.entities);
  AppendRow(out, "控件", s.controls);
  AppendRow(out, "动画申请", s.animations);
  AppendRow(out, "资源", s.resources);
  AppendRow(out, "调色板", s.palettes);
  AppendRow(out, "核心类", s.objects);
  AppendRow(out, "系统内存", s.memory);
  AppendRow(out, "消息", s.messages);
  AppendRow(out, "音效", s.sounds);
  AppendRow(out, "加载脚本", s.scriptsLoaded);
  AppendRow(out, "运行脚本", s.scriptsRunning);
  return out;
}

std::string FormatScreenInfo(std::int32_t logicalWidth, std::int32_t logicalHeight, std::int32_t deviceWidth,
                             std::int32_t deviceHeight, std::int32_t edgeScrollStep) {
  return "屏幕逻辑宽度:" + Triple(logicalWidth) + "/n 屏幕逻辑高度:" + Triple(logicalHeight) +
         "/n\t屏幕设备宽度:" + Triple(deviceWidth) + "/n 屏幕设备高度:" + Triple(deviceHeight) +
         "/n 鼠标移动速度:" + Triple(edgeScrollStep) + "/n";
}

}  // namespace engine
