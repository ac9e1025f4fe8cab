// Engine utilities: resource-name hashes, GBK-aware lower-casing, file-name parts,
// array growth, small text helpers, whole-file reading and the program directory.
// Portable: no platform headers. Text is GBK bytes throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GameLog;

// The three hashes that key resources. The first two take bytes as signed values
// (GBK bytes enter as negative numbers), the third as unsigned; stored resource ids
// depend on these sign rules.
std::uint32_t ResourceKeyHash(const char* text);   // RS hash, 31 bits
std::uint32_t ResourceKeyHash2(const char* text);  // JS hash, 31 bits
std::uint32_t ResourceKeyHash3(const char* text);  // h * 31 + c, 32 bits

// A-Z become a-z; the two bytes of a GBK double-byte character stay as they are.
void LowerCaseAscii(char* text);

// Parts of a path, split at the last separator ('\\', '/' or ':') and the last dot of
// the name. Each result is cut to 259 bytes, the size of the callers' buffers.
std::string GetFileExtension(const char* path);  // with its dot, "" when none
std::string GetFileBaseName(const char* path);   // name without directory and extension

// Reallocates an array of `capacity` elements of `elementSize` bytes: `step` more
// elements, or twice as many when step is 0. New bytes are zero; the old block is freed
// (std::free). Returns the new block (std::malloc) and updates capacity.
void* GrowArray(void* old, std::size_t elementSize, std::uint32_t& capacity, std::uint32_t step);

// Decimal value: leading blanks and a sign allowed, stops at the first non-digit;
// saturates instead of overflowing.
int TextToInt(const char* text);

// The text strictly between the first and the last double quote, or the text itself.
std::string UnquoteText(const std::string& text);

// Appends the comma-separated pieces; returns the list's length afterwards.
std::size_t SplitCommaList(const std::string& text, std::vector<std::string>& list);

// <exe dir>: the program's directory with its trailing separator. Fixed on first use;
// SetProgramPath (called by the host before anything logs) decides which program.
void SetProgramPath(const std::string& programFile);
const std::string& EngineExeDir();
std::string GetExePath(const std::string& relativeName);
bool ExeDirFileExists(const std::string& name);

// Reads a whole file. Slashes in the path become backslashes on Windows (in place).
// Returns a buffer of length + 1 bytes ending in 0, or an empty pointer on failure
// (logged as "文件%s 打开失败!" through `log`).
struct FileBytes {
  std::vector<char> bytes;  // length + 1, last byte 0
  std::size_t length = 0;
};
bool ReadWholeFile(std::string& path, FileBytes& out, GameLog& log);

}  // namespace engine
