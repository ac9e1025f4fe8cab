// Small shared helpers: blank trimming, colors from skin files, wealth titles, the
// machine identifier. Portable: the machine's adapters and settings come through a seam.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A Windows color value: red in the low byte, then green, then blue.
using ColorRef = uint32_t;
constexpr ColorRef Rgb(int r, int g, int b) {
  return ColorRef(r & 0xFF) | (ColorRef(g & 0xFF) << 8) | (ColorRef(b & 0xFF) << 16);
}
constexpr int RedOf(ColorRef c) { return int(c & 0xFF); }
constexpr int GreenOf(ColorRef c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(ColorRef c) { return int((c >> 16) & 0xFF); }

// Removes leading and trailing blanks (' ' only) in place; returns the buffer.
char* TrimBlanks(char* text);
std::string TrimBlanks(const std::string& text);

// "r g b" (blank-separated decimal numbers, each cut to 8 bits) or one number for a grey;
// the default for an empty or null text.
ColorRef ParseRgbText(const char* text, ColorRef fallback);

// The title of the amount's band ("负债" below 0 ... "世界首富"); a static GBK text.
const char* WealthTitleText(long long amount);
// Copies the title into `out` (at least kWealthTitleSize bytes); returns `out`.
constexpr size_t kWealthTitleSize = 16;
char* WealthTitle(long long amount, char* out);

std::string IntToText(int value);
// printf into a string of the size the text needs.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A file name relative to a skin's folder: not empty, no drive (no colon at all) and no
// leading separator (which also refuses UNC names). ".." steps are allowed: skins share
// images as "..\common\x.bmp".
bool IsSkinRelativePath(const std::string& path);

// Size of the Ethernet address buffer of CollectEthernetMacs.
constexpr size_t kMacBufferSize = 128;

// One network adapter as the system lists it.
struct AdapterInfo {
  bool ethernet = false;
  std::vector<uint8_t> address;  // hardware address, normally 6 bytes
};

// Appends the addresses of the Ethernet adapters, in list order, to `out` (128 bytes,
// whole addresses only); returns how many adapters were taken.
int CollectMacsFromAdapters(const std::vector<AdapterInfo>& adapters, uint8_t* out);

// What the machine identifier needs of the system.
class MachineIdSource {
 public:
  virtual ~MachineIdSource() = default;
  // Fills the 128-byte buffer; the count of Ethernet adapters, -1 when the list fails.
  virtual int CollectEthernetMacs(uint8_t* out) = 0;
  // [SYSTEM] UniqueID of the lobby's shared settings file, and writing it back.
  virtual std::string ReadStoredId() = 0;
  virtual void WriteStoredId(const std::string& id) = 0;
  // `count` random lower-case hexadecimal digits.
  virtual std::string RandomHexDigits(int count) = 0;
};

// Fills `out` (32 bytes) with the identifier: the first 31 hexadecimal digits of the
// Ethernet addresses when there is an Ethernet adapter, else the stored identifier, else a
// new random one of 30 digits that is stored for the next time.
void GetMachineUniqueId(MachineIdSource& source, char* out);
