// Fuzz target for the language file parser (libFuzzer). Besides surviving any input, the
// table must hold only keys that some key line spelled, and a table written back as a
// well-formed file must read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "localization/language_file.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  localization::TextTable table;
  localization::ParseLanguageFile(text, table);

  std::string file;
  localization::TextTable expected;
  for (const auto& [key, value] : table) {
    Require(text.find("msgid \"" + key) != std::string_view::npos);
    if (HasLineBreak(key) || HasLineBreak(value)) continue;
    file += "msgid \"" + key + "\"\nmsgstr \"" + value + "\"\n\n";
    expected.emplace(key, value);
  }
  localization::TextTable again;
  localization::ParseLanguageFile(file, again);
  Require(again == expected);
  return 0;
}
