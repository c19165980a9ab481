#pragma once
// The language files: their names and their line format.
//
// A file is a run of entries of three lines each, modelled on gettext PO files:
//
//   msgid "Play"
//   msgstr "TOCAR"
//   (empty line)
//
// Lines end with LF, CR LF or CR. A line starting with `msgid "` is a key line, one starting
// with `msgstr "` a text line, anything else a separator; the key or text is what lies between
// the prefix and the line's last character. Nothing is unescaped. An entry's pair is stored
// when its separator is read, so the last entry needs one too; further separator lines after
// an entry replace its text with themselves, joined by line feeds.
//
// Kept apart from the text manager so that it builds on its own (the fuzz target uses it).

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace localization {

// Key to text, compared exactly.
using TextTable = std::unordered_map<std::string, std::string>;

// The language files the game ships, one per interface language, in language-number order.
inline constexpr std::array<std::string_view, 4> kLanguageFiles = {"local_en", "local_es", "local_de", "local_pt"};
inline constexpr std::string_view kFallbackLanguageFile = "local_en";
inline constexpr std::string_view kLanguageFolder = "Languages/";

// True only for the exact name of a shipped file. The name reaches us from the stored
// "Language" text, which the host activity may write unchecked; anything else (a path, "..",
// another case) must never be joined into a resource path.
bool IsShippedLanguageFile(std::string_view fileName);

// Adds the entries of a file's text to `table` (a later entry for the same key replaces the
// earlier one). Never throws for any input, so a load that has started always finishes.
void ParseLanguageFile(std::string_view text, TextTable& table);

}  // namespace localization
