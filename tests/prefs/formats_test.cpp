/*
 * Pins the exact text that the prefs helpers read and write: list orders as comma-separated
 * numbers, the record of unlocked slots in the same shape, and keys run together from three
 * numbers. Nearly every test walks a table of inputs with expected results and streams the input
 * into the failure message, so a failing row can be told apart. The tests share no state and may
 * run in any order. Round trips check writer and parser against each other, while the literal
 * strings keep the two from changing together unnoticed.
 */
#include "prefs/formats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

TEST(ListOrder, TextRoundTrips) {
  const std::vector<std::vector<int>> orders = {
      {3, 0, 4, 1, 2},
      {5, 2, 0, 4, 1, 3},  // six tiles
      {0},
      {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
      {INT_MIN, -1, INT_MAX},
  };
  for (const auto& order : orders) {
    const std::string text = prefs::ListOrderToText(order);
    const auto parsed = prefs::ParseListOrder(text);
    ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error;
    EXPECT_EQ(parsed.order, order) << text;
  }
  EXPECT_EQ(prefs::ListOrderToText({3, 0, 4, 1, 2}), "3,0,4,1,2");
  // The empty order is checked here and not in the round trip, because its text does not parse
  // back: "" counts as one empty piece and is an error.
  EXPECT_EQ(prefs::ListOrderToText({}), "");
}

TEST(ListOrder, ParsesDecimalPieces) {
  struct Case {
    const char* text;
    std::vector<int> order;
  };
  // Several texts may give one number: "007" reads as 7 and "-0" as 0. The last row holds both
  // ends of the int range, which must still parse.
  const Case cases[] = {
      {"7", {7}},
      {"007,10", {7, 10}},
      {"-0,-5", {0, -5}},
      {"2147483647,-2147483648", {INT_MAX, INT_MIN}},
  };
  for (const auto& c : cases) {
    const auto parsed = prefs::ParseListOrder(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error;
    EXPECT_EQ(parsed.order, c.order) << c.text;
  }
}

TEST(ListOrder, MalformedTextIsReportedWithTheBadPiece) {
  struct Case {
    const char* text;
    int badPiece;
    const char* inError;  // the bad piece as the message quotes it
  };
  // Pieces are counted from 0 and lie between commas, so "1,2," has an empty third piece at index
  // 2. Where several are bad, as in ",", the first is reported. Numbers one past either int limit
  // are errors and must not wrap.
  const Case cases[] = {
      {"", 0, "(\"\")"},
      {"1,,2", 1, "(\"\")"},
      {"1,a", 1, "(\"a\")"},
      {",", 0, "(\"\")"},
      {"1,2,", 2, "(\"\")"},
      {"1, 2", 1, "(\" 2\")"},
      {"1 ,2", 0, "(\"1 \")"},
      {"+1", 0, "(\"+1\")"},
      {"-", 0, "(\"-\")"},
      {"0x10", 0, "(\"0x10\")"},
      {"1.5", 0, "(\"1.5\")"},
      {"99999999999", 0, "(\"99999999999\")"},
      {"0,2147483648", 1, "(\"2147483648\")"},
      {"0,-2147483649", 1, "(\"-2147483649\")"},
  };
  for (const auto& c : cases) {
    const auto parsed = prefs::ParseListOrder(c.text);
    EXPECT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.badPiece, c.badPiece) << c.text;
    EXPECT_THAT(parsed.error, HasSubstr("index " + std::to_string(c.badPiece) + " " + c.inError)) << c.text;
    // Good pieces ahead of the bad one are dropped too: "0,2147483648" must not leave {0} behind.
    EXPECT_TRUE(parsed.order.empty()) << c.text;
  }
}

TEST(ListOrder, PermutationCheck) {
  struct Case {
    std::vector<int> order;
    int n;
    bool permutation;
  };
  // {1, 1, 0} has the right length and range, so only a check for repeats rejects it.
  const Case cases[] = {
      {{3, 0, 4, 1, 2}, 5, true},
      {{}, 0, true},
      {{0, 1, 2}, 4, false},     // fewer entries than tiles
      {{0, 1, 2, 3}, 3, false},  // more entries than tiles
      {{0, 3, 1}, 3, false},     // an entry of n
      {{0, -1, 1}, 3, false},
      {{1, 1, 0}, 3, false},     // a repeat
      {{}, -1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefs::IsPermutation(c.order, c.n), c.permutation)
        << prefs::ListOrderToText(c.order) << " for n=" << c.n;
  }
}

TEST(UnlockedSlots, AppendEachSlotOnceInUnlockOrder) {
  struct Case {
    const char* stored;
    int slot;
    const char* after;
  };
  // A slot already present leaves the text as it was; a new one goes at the end, with a comma only
  // if something precedes it.
  const Case cases[] = {
      {"", 2, "2"},
      {"2", 0, "2,0"},
      {"2,0", 2, "2,0"},
      {"2,0", 0, "2,0"},
      {"2,0", 3, "2,0,3"},
      {"0", 0, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefs::AppendUnlockedSlot(c.stored, c.slot), c.after) << c.stored << " + " << c.slot;
  }
}

TEST(UnlockedSlots, MembershipIsASubstringTest) {
  struct Case {
    const char* stored;
    int slot;
    bool contains;
  };
  const Case cases[] = {
      {"", 0, false}, {"2,0", 0, true}, {"2,0", 2, true}, {"2,0", 1, false}, {"3", 3, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefs::ContainsUnlockedSlot(c.stored, c.slot), c.contains) << c.stored << " has " << c.slot;
  }
}

TEST(WhichSelected, NumbersFollowThePrefixWithNothingBetween) {
  struct Case {
    int model, part, skin;
    const char* key;
  };
  // The digits stand in the order model, part, skin without padding: 3, 1 and 12 give 3112.
  const Case cases[] = {
      {3, 1, 12, "whichSelected3112"},
      {10, 2, 0, "whichSelected1020"},
      {0, 0, 0, "whichSelected000"},
      // Without separators these two share a key.
      {12, 1, 5, "whichSelected1215"},
      {1, 2, 15, "whichSelected1215"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefs::WhichSelectedKey(c.model, c.part, c.skin), c.key);
  }
}

}  // namespace
