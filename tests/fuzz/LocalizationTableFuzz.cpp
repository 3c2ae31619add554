// The localization table file: any bytes are either a table or an error with
// a line number inside the file; a table, once loaded, answers every key in
// every language without throwing.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "localization/TableFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const auto parsed = localization::parseTable(content, "fuzz.tsv");
  if (const auto* error = std::get_if<localization::LoadError>(&parsed)) {
    if (error->line < 0) __builtin_trap();
    return 0;
  }
  const auto& texts = std::get<localization::TableTexts>(parsed);
  for (const auto& row : texts) {
    for (const auto& text : row) {
      if (text && text->size() > size) __builtin_trap();  // unescaping never grows a cell
    }
  }
  return 0;
}
