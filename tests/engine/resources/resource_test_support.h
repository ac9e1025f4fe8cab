// Fixtures for the resource manager: a host that records instead of ending the process, a
// log that keeps its lines, and files written into a fresh folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine_util.h"
#include "engine/resources/resource_manager.h"
#include "tests/engine/engine_fakes.h"

namespace restest {

class RecordingHost : public engine::ResourceHost {
 public:
  std::vector<std::string> messages;
  int quits = 0;
  std::vector<int> exitCodes;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void PostQuit() override { ++quits; }
  void EndProcess(int exitCode) override { exitCodes.push_back(exitCode); }
};

inline std::string TempFolder(const std::string& name) {
  const std::string folder = std::string(MJ_RES_TEMP) + "/" + name + "/";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return folder;
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Two names "c<i>" + suffix whose first resource keys are equal (found by search).
inline std::pair<std::string, std::string> FirstKeyCollision(const std::string& suffix) {
  std::unordered_map<std::uint32_t, std::string> seen;
  for (int i = 0;; ++i) {
    const std::string name = "c" + std::to_string(i) + suffix;
    auto [it, fresh] = seen.emplace(engine::ResourceKeyHash(name.c_str()), name);
    if (!fresh) return {it->second, name};
  }
}

// A 24-bit bottom-up BMP of w x h pixels given top row first as 0xRRGGBB.
inline std::vector<std::uint8_t> Bmp24(int w, int h, const std::vector<std::uint32_t>& rgb) {
  const int stride = (w * 3 + 3) & ~3;
  std::vector<std::uint8_t> b = {'B', 'M'};
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
  };
  put32(54 + stride * h), put32(0), put32(54);
  put32(40), put32(w), put32(h), put16(1), put16(24), put32(0), put32(stride * h);
  put32(0), put32(0), put32(0), put32(0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = rgb[y * w + x];
      b.push_back(c & 0xFF), b.push_back((c >> 8) & 0xFF), b.push_back((c >> 16) & 0xFF);
    }
    for (int p = w * 3; p < stride; ++p) b.push_back(0);
  }
  return b;
}

// An 8-bit BMP (one row of w pixels) with the given palette (0xRRGGBB entries).
inline std::vector<std::uint8_t> Bmp8(const std::vector<std::uint32_t>& palette, const std::vector<std::uint8_t>& row) {
  const int w = static_cast<int>(row.size()), stride = (w + 3) & ~3;
  const std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size()) * 4;
  std::vector<std::uint8_t> b = {'B', 'M'};
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
  };
  put32(offset + stride), put32(0), put32(offset);
  put32(40), put32(w), put32(1), put16(1), put16(8), put32(0), put32(stride);
  put32(0), put32(0), put32(static_cast<std::uint32_t>(palette.size())), put32(0);
  for (std::uint32_t c : palette) put32(c & 0xFFFFFF);
  b.insert(b.end(), row.begin(), row.end());
  b.resize(offset + stride, 0);
  return b;
}

}  // namespace restest
