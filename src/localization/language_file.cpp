#include "localization/language_file.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace localization {

namespace {

constexpr std::string_view kKeyPrefix = "msgid \"";
constexpr std::string_view kTextPrefix = "msgstr \"";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Lines as a text reader hands them out: LF, CR LF and CR end a line, and a terminator at the
// very end does not start one more, empty line.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  std::optional<std::string_view> Next() {
    if (pos_ >= text_.size()) return std::nullopt;
    const size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) {
      std::string_view line = text_.substr(pos_);
      pos_ = text_.size();
      return line;
    }
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return line;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

bool IsKeyLine(std::string_view line) { return line.starts_with(kKeyPrefix); }
bool IsTextLine(std::string_view line) { return line.starts_with(kTextPrefix); }

// What lies between the prefix and the line's last character (the closing quote). A line that
// is only its prefix yields the empty text: the prefix's own quote is never taken for the
// closing one.
std::string Inner(std::string_view line, size_t prefixLength) {
  if (line.size() <= prefixLength) return {};
  return std::string(line.substr(prefixLength, line.size() - prefixLength - 1));
}

}  // namespace

bool IsShippedLanguageFile(std::string_view fileName) {
  return std::find(kLanguageFiles.begin(), kLanguageFiles.end(), fileName) != kLanguageFiles.end();
}

// Three values carry over from line to line: the pending key (of the entry being read), the
// last key (the entry that further separator lines extend) and the pending text.
//
// Input the format has no place for:
// - Lines before the first key line are skipped: there is no entry to give them to (a byte
//   order mark at the start is dropped for the same reason, it would hide the first key).
// - A key that comes again replaces the text the earlier entry gave it.
// - A key or text line that is only its prefix gives the empty key or text.
// None of these can stop the parse half way, so a language switch always completes.
//
// Separator lines extend the last key's text line by line. The table takes that text once the
// run ends (`lastKeyBehind`), not at every line, so that a long run costs its length and not
// its length squared.
void ParseLanguageFile(std::string_view text, TextTable& table) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  LineReader lines(text);
  std::optional<std::string> pendingKey;
  std::string lastKey;
  std::optional<std::string> pendingText;
  bool lastKeyBehind = false;  // the table's text for lastKey is still to be set to pendingText
  auto catchUp = [&] {
    if (lastKeyBehind) table.insert_or_assign(lastKey, *pendingText);
    lastKeyBehind = false;
  };

  std::optional<std::string_view> r = lines.Next();
  while (r && !IsKeyLine(*r)) r = lines.Next();

  while (r) {
    if (IsKeyLine(*r)) {
      // In a run of key lines the last one wins; a file that ends inside the run ends here.
      do {
        pendingKey = Inner(*r, kKeyPrefix.size());
        r = lines.Next();
      } while (r && IsKeyLine(*r));
      if (!r) break;
      catchUp();
      lastKey = *pendingKey;
    }

    if (IsTextLine(*r)) {
      catchUp();
      pendingText = Inner(*r, kTextPrefix.size());
    } else if (pendingKey && pendingText) {
      catchUp();
      table.insert_or_assign(std::move(*pendingKey), std::move(*pendingText));
      pendingKey.reset();
      pendingText.reset();
    } else if (pendingText) {
      pendingText->push_back('\n');
      pendingText->append(*r);
      lastKeyBehind = true;
    } else {
      pendingText = std::string(*r);
      lastKeyBehind = true;
    }
    r = lines.Next();
  }
  catchUp();
}

}  // namespace localization
