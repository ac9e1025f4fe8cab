/*
 * Gathers small engine helpers: three string hashes for resource keys, GBK-aware lower-casing and
 * file-name splitting, array growth, integer and text parsing, and paths relative to the program's
 * folder. Double-byte characters are stepped over as pairs, so a trail byte is never lowered or
 * read as a separator. The program folder is computed once, from SetProgramPath's value if it was
 * set before the first call, else from the running program file. ReadWholeFile loads a whole file
 * into a zero-terminated byte vector and logs failures.
 */
#include "engine/engine_util.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/game_log.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace engine {

std::uint32_t ResourceKeyHash(const char* text) {
  std::uint32_t h = 0, a = 63689;
  for (const char* p = text; *p; ++p) {
    // Each byte is sign-extended first, so bytes of 0x80 and above add a negative value. The
    // result is masked to 31 bits.
    h = h * a + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    a *= 378551u;
  }
  return h & 0x7FFFFFFFu;
}

std::uint32_t ResourceKeyHash2(const char* text) {
  std::uint32_t h = 1315423911u;
  for (const char* p = text; *p; ++p) {
    // This uses the same sign extension and 31-bit mask as ResourceKeyHash, but starts from a
    // fixed seed and mixes with shifts.
    std::uint32_t c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    h ^= (h << 5) + (h >> 2) + c;
  }
  return h & 0x7FFFFFFFu;
}

std::uint32_t ResourceKeyHash3(const char* text) {
  std::uint32_t h = 0;
  // Unlike the two hashes above, this one reads bytes unsigned and keeps all 32 bits.
  for (const char* p = text; *p; ++p) h = h * 31u + static_cast<unsigned char>(*p);
  return h;
}

void LowerCaseAscii(char* text) {
  for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
    // A byte with the top bit set starts a pair, and its trail byte is skipped unchanged.
    if (*p & 0x80) {
      if (p[1] == 0) break;  // a lead byte just before the end
      ++p;                   // skip the trail byte
    } else if (*p >= 'A' && *p <= 'Z') {
      *p = static_cast<unsigned char>(*p - 'A' + 'a');
    }
  }
}

namespace {

constexpr std::size_t kPathPart = 259;  // 260-byte buffers with their terminator

// Index just past the last separator; GBK trail bytes never count as separators.
std::size_t NameStart(const char* path) {
  // For C:\a\b.txt the last separator is at index 4, so the name starts at 5.
  std::size_t start = 0;
  for (std::size_t i = 0; path[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (c & 0x80) {
      if (!path[i + 1]) break;
      ++i;
    } else if (c == '\\' || c == '/' || c == ':') {
      start = i + 1;
    }
  }
  return start;
}

// The extension keeps its dot and starts at the last dot: x\a.b.txt gives base a.b and ext .txt. A
// name without a dot gives an empty ext, and both parts are cut to 259 bytes.
void SplitName(const char* path, std::string& base, std::string& ext) {
  std::string name(path + NameStart(path));
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    base = name;
    ext.clear();
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot);
  }
  base = CutGbk(base, kPathPart);
  ext = CutGbk(ext, kPathPart);
}

}  // namespace

std::string GetFileExtension(const char* path) {
  std::string base, ext;
  SplitName(path, base, ext);
  return ext;
}

std::string GetFileBaseName(const char* path) {
  std::string base, ext;
  SplitName(path, base, ext);
  return base;
}

void* GrowArray(void* old, std::size_t elementSize, std::uint32_t& capacity, std::uint32_t step) {
  // Step 0 doubles the capacity; otherwise the capacity grows by step, so 8 with step 4 becomes
  // 12.
  std::size_t count = step ? std::size_t{capacity} + step : std::size_t{capacity} * 2;
  std::size_t bytes = elementSize * count;
  void* block = std::calloc(bytes ? bytes : 1, 1);
  // On failure the capacity is left unchanged.
  if (!block) return nullptr;  // the old block stays the caller's
  // The new block is zero-filled, and the old contents are copied in before the old block is
  // freed.
  if (capacity && old) std::memcpy(block, old, elementSize * capacity);
  std::free(old);
  capacity = static_cast<std::uint32_t>(count);
  return block;
}

// Leading spaces and tabs and one sign are skipped, then digits are read up to the first other
// character, so " -12ab" gives -12.
int TextToInt(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // The running value is capped at INT_MAX + 1, so -99999999999 gives INT_MIN and 99999999999
    // gives INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

std::string UnquoteText(const std::string& text) {
  std::size_t first = text.find('"');
  std::size_t last = text.rfind('"');
  // With fewer than two quotes the text comes back whole. Otherwise the result is what lies
  // between the first and last quote, so a"b"c gives b.
  if (first == std::string::npos || first == last) return text;
  return text.substr(first + 1, last - first - 1);
}

std::size_t SplitCommaList(const std::string& text, std::vector<std::string>& list) {
  // Items are appended to whatever the list already holds, and the total size is returned. Empty
  // fields are kept, but a trailing comma adds no empty last item, so "a,,b," gives a, an empty
  // item and b.
  if (text.empty()) return list.size();
  std::size_t begin = 0;
  for (std::size_t comma; (comma = text.find(',', begin)) != std::string::npos; begin = comma + 1)
    list.push_back(text.substr(begin, comma - begin));
  if (begin < text.size()) list.push_back(text.substr(begin));
  return list.size();
}

namespace {

std::string& ProgramPath() {
  static std::string path;
  return path;
}

std::string DefaultProgramPath() {
#if defined(_WIN32)
  // The C runtime's full path of the program file.
  return _pgmptr ? std::string(_pgmptr) : std::string();
#else
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
#endif
}

}  // namespace

void SetProgramPath(const std::string& programFile) { ProgramPath() = programFile; }

const std::string& EngineExeDir() {
  // The folder is built once, on the first call, so a SetProgramPath after that no longer changes
  // it.
  static const std::string dir = [] {
    std::string path = ProgramPath().empty() ? DefaultProgramPath() : ProgramPath();
    // The folder keeps its trailing separator, so GetExePath can append a bare name.
    return path.substr(0, NameStart(path.c_str()));
  }();
  return dir;
}

std::string GetExePath(const std::string& relativeName) { return EngineExeDir() + relativeName; }

bool ExeDirFileExists(const std::string& name) {
  struct stat info {};
  // An empty name gives false without touching the file system.
  return !name.empty() && stat(GetExePath(name).c_str(), &info) == 0;
}

bool ReadWholeFile(std::string& path, FileBytes& out, GameLog& log) {
#if defined(_WIN32)
  const char from = '/', to = '\\';
#else
  const char from = '\\', to = '/';
#endif
  // Separators are rewritten in the caller's own string, so the caller sees the converted path.
  for (char& c : path)
    if (c == from) c = to;
  if (path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    log.Write("文件%s 打开失败!", path.c_str());
    return false;
  }
  std::vector<char> bytes;
  char chunk[65536];
  // The file is read in 64 KiB chunks until fread returns 0, and ferror then tells a read error
  // apart from end of file.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    log.Write("文件%s 打开失败!", path.c_str());
    return false;
  }
  // The length excludes the zero byte appended after the contents, so text files can also be read
  // as strings.
  out.length = bytes.size();
  bytes.push_back('\0');
  out.bytes = std::move(bytes);
  return true;
}

}  // namespace engine
