/*
 * Supplies the scene's two constant image tables with their lengths, the standing-tile strip name
 * for the screen size, a folder-name check and the reading of skin and table settings through the
 * host. A style name is kept only if it is a bare folder name of at most 255 bytes. The three
 * numbers are parsed whole and range-checked. Any refused value keeps its default and adds a log
 * line.
 */
#include "mahjong/scene/scene_resources.h"

#include <charconv>
#include <cstring>
#include <iterator>

#include "mahjong/scene/mj_scene_host.h"

namespace {

constexpr uint32_t kMagenta = 0xFF00FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// Loading follows array order, not entry order: 18 comes before 16, 14 and 15, and entry 12
// appears in neither table.
constexpr SceneImageFile kCommon[] = {
    {0, "dice1.bmp", "骰子1", kBlue},        {1, "dice2.bmp", "骰子2", kBlue},
    {2, "dice3.bmp", "骰子3", kBlue},        {3, "dice4.bmp", "骰子4", kBlue},
    {4, "dice5.bmp", "骰子5", kBlue},        {5, "dice6.bmp", "骰子6", kBlue},
    {6, "dice7.bmp", "骰子7", kBlue},        {7, "dice8.bmp", "骰子8", kBlue},
    {8, "dice9.bmp", "骰子9", kBlue},        {9, "dice10.bmp", "骰子10", kBlue},
    {10, "dice11.bmp", "骰子11", kBlue},     {11, "dice12.bmp", "骰子12", kBlue},
    {18, "start.bmp", "开始", kMagenta},     {16, "AskKanPai.bmp", "看牌", kMagenta},
    {14, "clock_digit.bmp", "数字", kGreen}, {15, "dnxb.png", "东南西北", kMagenta},
    {19, "buff.bmp", "BUFF", kMagenta},      {20, "arrowhead.bmp", "系统栏箭头", kMagenta},
    {17, "Autoplay.bmp", "托管", kMagenta},  {13, "hu.bmp", "胡牌", kMagenta},
    {21, "note.bmp", "说明板", kMagenta},    {22, "hand.png", "手", kMagenta},
    {23, "partical.png", "粒子", kMagenta},
};

constexpr SceneImageFile kStyle[] = {
    {39, "TableCloth0.bmp", "桌面", kMagenta},        {26, "mj_smallback0.bmp", "牌墙背面0", kMagenta},
    {27, "mj_smallback1.bmp", "牌墙背面1", kMagenta}, {28, "mj_small0.bmp", "牌墙正面0", kMagenta},
    {29, "mj_small1.bmp", "牌墙正面1", kMagenta},     {30, "mj_back0.bmp", "背面0", kMagenta},
    {31, "mj_back1.bmp", "背面1", kMagenta},          {25, nullptr, "正面大图", kMagenta},
    {32, "mj_middle0.bmp", "正面中图0", kMagenta},    {33, "mj_middle1.bmp", "正面中图1", kMagenta},
    {34, "mj_middle2.bmp", "正面中图2", kMagenta},    {35, "mj_middle3.bmp", "正面中图3", kMagenta},
    {36, "mj_side0.bmp", "侧面0", kMagenta},          {37, "mj_side1.bmp", "侧面1", kMagenta},
    {38, "mj_side2.bmp", "侧面2", kMagenta},          {40, "clock.bmp", "计时钟", kMagenta},
    {41, "clock_hand.bmp", "钟指针", kMagenta},       {42, "mj_joker.bmp", "财神", kMagenta},
    {43, "PGCHG.png", "碰杠吃胡过", kMagenta},        {44, "frame0_left.bmp", "操作栏左", kMagenta},
    {45, "frame0_main.bmp", "操作栏中", kMagenta},    {46, "frame0_right.bmp", "操作栏右", kMagenta},
    {47, "frame1_left.bmp", "系统栏左", kMagenta},    {48, "frame1_main.bmp", "系统栏中", kMagenta},
    {49, "frame1_right.bmp", "系统栏右", kMagenta},
};

}  // namespace

const SceneImageFile* CommonSceneImages(int* count) {
  *count = static_cast<int>(std::size(kCommon));
  return kCommon;
}

const SceneImageFile* StyleSceneImages(int* count) {
  *count = static_cast<int>(std::size(kStyle));
  return kStyle;
}

const char* LargeStripFile(bool smallScreen) { return smallScreen ? "mj_large800.bmp" : "mj_large1024.bmp"; }

bool IsBareFolderName(const char* name) {
  // Null and empty names fail before strstr and strpbrk run. "Classic" passes, while "a/b", "..x"
  // and "C:" fail.
  return name && *name && !std::strstr(name, "..") && !std::strpbrk(name, "\\/:");
}

namespace {

// A whole decimal number within [low, high], else the fallback (logged).
int ReadIniNumber(MJSceneHost& host, const char* section, const char* key, int fallback, int low, int high) {
  // The fallback is also the INI default, so a missing key reads back as the fallback text and
  // passes the checks, for example 0 within 0 to 2.
  const std::string text = host.ReadIniString(section, key, std::to_string(fallback).c_str());
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must reach the end of the text, so "1x" and " 1" are refused, as is "3" for Default,
  // whose range is 0 to 2.
  if (error == std::errc() && end == text.data() + text.size() && value >= low && value <= high) return value;
  host.Log(std::string("INI ") + section + "/" + key + " out of range: " + text);
  return fallback;
}

}  // namespace

SceneSkinSettings ReadSceneSkinSettings(MJSceneHost& host) {
  SceneSkinSettings s;
  constexpr size_t kMaxStyleName = 255;
  for (int i = 0; i < SceneSkinSettings::kStyles; ++i) {
    const std::string key = "Style" + std::to_string(i);
    const std::string name = host.ReadIniString("SKIN", key.c_str(), s.styles[i].c_str());
    if (name.size() <= kMaxStyleName && IsBareFolderName(name.c_str())) {
      s.styles[i] = name;
    } else {
      // Only the first 255 bytes of the name are logged, and the style keeps its previous name.
      host.Log("INI SKIN/" + key + " refused: " + name.substr(0, kMaxStyleName));
    }
  }
  // Default is bounded by kStyles - 1, so the style it picks indexes one of the three names read
  // above.
  s.style = ReadIniNumber(host, "SKIN", "Default", 0, 0, SceneSkinSettings::kStyles - 1);
  s.music = ReadIniNumber(host, "GAMESET", "Music", 0, 0, 1);
  // autoPlayPeriod is not read here and keeps its default of 2.
  s.robot = ReadIniNumber(host, "AI", "bn_Robot", 0, 0, 1);
  return s;
}
