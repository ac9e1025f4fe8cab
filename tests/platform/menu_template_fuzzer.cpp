// Menu templates of any shape: the reader never reads past the end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/menu_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);  // exact size: ASan sees any overread
  std::vector<ui::MenuTemplateItem> items;
  ui::ParseMenuTemplate(copy.data(), copy.size(), &items);
  return 0;
}
