// Resource names, font names and comma lists reach these helpers from files and scripts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_util.h"
#include "engine/game_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // The text is cut at the first zero byte so the std::string and the C string have the same
  // length, which the checks below rely on.
  text = text.substr(0, text.find('\0'));  // the helpers take zero-terminated text
  const char* c = text.c_str();

  engine::ResourceKeyHash(c);
  engine::ResourceKeyHash2(c);
  engine::ResourceKeyHash3(c);
  engine::TextToInt(c);

  std::vector<char> lowered(text.begin(), text.end());
  lowered.push_back('\0');
  engine::LowerCaseAscii(lowered.data());
  // Lowering must keep the length and must never produce a capital letter that was not already
  // there.
  if (std::strlen(lowered.data()) != text.size()) std::abort();
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((lowered[i] >= 'A' && lowered[i] <= 'Z') && lowered[i] != text[i]) std::abort();

  // The extension and the base name stay within 259 characters for any input.
  if (engine::GetFileExtension(c).size() > 259 || engine::GetFileBaseName(c).size() > 259) std::abort();
  if (engine::UnquoteText(text).size() > text.size()) std::abort();
  if (engine::CutGbk(text, size / 2).size() > size / 2) std::abort();

  std::vector<std::string> list;
  // The returned count must equal the number of items appended to the list.
  std::size_t n = engine::SplitCommaList(text, list);
  if (n != list.size()) std::abort();
  return 0;
}
