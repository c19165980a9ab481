/*
 * Cuts one script line into words in a single pass from left to right, choosing the rule for each
 * word by its first character.
 */
#include "driver/script.h"

namespace driver {

std::vector<Word> SplitWords(std::string_view line) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    Word w;
    if (line[i] == '"') {
      // Kept beside the text because the quotes are dropped: ParseLiteral reads "5" as text but 5
      // as a number.
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // Any other backslash stays as written, so \n remains two characters.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          w.text += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          w.text += c;
        }
      }
      if (!closed) throw ScriptError("a quoted text is not closed");
    } else if (line[i] == '[') {
      // An array literal may hold spaces: it runs to its matching bracket.
      int depth = 0;
      // Brackets inside a quoted element do not count towards the depth, so ["]"] is one whole
      // array. Quotes and escapes are kept for the JSON parser.
      bool inText = false;
      while (i < line.size()) {
        char c = line[i++];
        w.text += c;
        if (inText) {
          if (c == '\\' && i < line.size()) w.text += line[i++];
          else if (c == '"') inText = false;
        } else if (c == '"') {
          inText = true;
        } else if (c == '[') {
          ++depth;
        } else if (c == ']' && --depth == 0) {
          break;
        }
      }
      if (depth != 0) throw ScriptError("an array is not closed");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w.text += line[i++];
    }
    words.push_back(std::move(w));
  }
  return words;
}

}  // namespace driver
