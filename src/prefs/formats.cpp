/*
 * Builds and reads the text forms in which settings are stored. List orders are written with
 * commas and read back strictly, stopping at the first bad piece; ParseListOrder checks only that
 * the pieces are integers, and IsPermutation tells whether they form a complete order. Slot lists
 * are extended as text, without being parsed.
 */
#include "prefs/formats.h"

#include <charconv>

#include "prefs/keys.h"

namespace prefs {

std::string ListOrderToText(const std::vector<int>& order) {
  std::string text;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(order[i]);
  }
  return text;
}

ListOrderParse ParseListOrder(std::string_view text) {
  ListOrderParse result;
  int index = 0;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view piece =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // from_chars takes exactly [-]digits: no spaces, no "+", and reports overflow.
    int value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" yields 12 without an error;
    // comparing `end` catches the rest.
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) {
      const char* what = piece.empty()                       ? "is empty"
                         : ec == std::errc::result_out_of_range ? "is out of the 32-bit range"
                                                                : "is not a decimal integer";
      // Drops the pieces already read, so a failed parse never hands out half an order.
      result.order.clear();
      result.badPiece = index;
      result.error = "piece at index " + std::to_string(index) + " (\"" + std::string(piece) + "\") of \"" +
                     std::string(text) + "\" " + what;
      return result;
    }
    result.order.push_back(value);
    // Tested after the piece is read, so "3," goes on to an empty piece at index 1 and fails.
    if (comma == std::string_view::npos) return result;
    start = comma + 1;
    ++index;
  }
}

bool IsPermutation(const std::vector<int>& order, int n) {
  if (n < 0 || order.size() != static_cast<size_t>(n)) return false;
  std::vector<bool> seen(order.size(), false);
  for (int value : order) {
    // With the length equal to n, no repeats and no strays means nothing is missing: {0, 2, 2}
    // fails at the second 2.
    if (value < 0 || value >= n || seen[static_cast<size_t>(value)]) return false;
    seen[static_cast<size_t>(value)] = true;
  }
  return true;
}

bool ContainsUnlockedSlot(std::string_view stored, int slot) {
  return stored.find(std::to_string(slot)) != std::string_view::npos;
}

std::string AppendUnlockedSlot(std::string_view stored, int slot) {
  std::string text(stored);
  if (ContainsUnlockedSlot(stored, slot)) return text;
  if (!text.empty()) text += ',';
  text += std::to_string(slot);
  return text;
}

std::string WhichSelectedKey(int model, int part, int skin) {
  return std::string(kWhichSelectedPrefix) + std::to_string(model) + std::to_string(part) +
         std::to_string(skin);
}

}  // namespace prefs
