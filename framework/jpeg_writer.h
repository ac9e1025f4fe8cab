// Screenshots as JPEG files: the screen's pixels (bottom row first, as a bottom-up device
// independent bitmap gives them) turned into packed red, green, blue bytes, and the packed
// buffer written with libjpeg, top row first. No windows here: the capture is
// screenshot_win.h's.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int kScreenshotQuality = 75;

// A five-bit color value as a byte: 0 -> 0, 1-30 -> 8v + 8, 31 -> 255.
std::uint8_t FiveBitToByte(unsigned v);
// Rows of `stride` bytes, in their order, to packed red, green, blue: 32-bit pixels are
// blue, green, red and a dropped byte; 16-bit pixels are 5-5-5 words (red highest).
std::vector<std::uint8_t> RgbFrom32(const std::uint8_t* bits, int width, int height, int stride);
std::vector<std::uint8_t> RgbFrom16(const std::uint8_t* bits, int width, int height, int stride);

// Called with the text of the "Can't open" box.
using JpegBox = std::function<void(const std::string&)>;
// Writes the packed buffer (first row the picture's bottom) as a baseline JPEG at the
// quality; 1 when the file was written. 0 for a null buffer, a file that cannot be opened
// (after the box) and any error of the library (the partial file is removed).
int WriteRgbJpeg(const char* path, const std::uint8_t* rgb, int width, int height, int quality, const JpegBox& box);

// "<temp dir><app>_<user>_<year><month*100+day>_<hour*10000+minute*100+second>.jpg".
std::string ScreenshotPath(const std::string& tempDir, const std::string& appName, int userId, int year, int month,
                           int day, int hour, int minute, int second);
