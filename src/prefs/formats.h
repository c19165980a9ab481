#pragma once
// The text forms of stored values: list orders, unlocked lock slots and whichSelected keys.

#include <string>
#include <string_view>
#include <vector>

namespace prefs {

// "3,0,4,1,2": decimal elements joined by single commas; an empty order gives "".
std::string ListOrderToText(const std::vector<int>& order);

struct ListOrderParse {
  std::vector<int> order;  // the elements, when ok()
  std::string error;       // names the bad piece and its position; empty when the text parsed
  int badPiece = -1;       // index (from 0) of the first piece that did not parse

  bool ok() const { return badPiece < 0; }
};

// Splits at every "," (an empty piece is a piece, so "" and "1,,2" fail) and reads each piece
// as a decimal 32-bit integer: digits with an optional leading "-", nothing else.
ListOrderParse ParseListOrder(std::string_view text);

// True when order holds every number 0..n-1 exactly once.
bool IsPermutation(const std::vector<int>& order, int n);

// Unlocked lock slots, "2,0" after unlocking 2 then 0. A slot is appended only when its
// digits are not in the text yet; membership is a plain substring test, which is exact for
// the single-digit slots the game uses.
std::string AppendUnlockedSlot(std::string_view stored, int slot);
bool ContainsUnlockedSlot(std::string_view stored, int slot);

// "whichSelected" followed by model, part and skin with nothing between: (3, 1, 12) gives
// "whichSelected3112". Two-digit numbers can therefore collide ((12, 1, 5) and (1, 2, 15)).
std::string WhichSelectedKey(int model, int part, int skin);

}  // namespace prefs
