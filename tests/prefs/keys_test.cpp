#include "prefs/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

// A key copied and not edited would make two settings overwrite each other.
TEST(Keys, EveryKeyIsDistinct) {
  std::set<std::string_view> seen;
  for (auto key : prefs::kIntKeys) EXPECT_TRUE(seen.insert(key).second) << key;
  for (auto key : prefs::kTextKeys) EXPECT_TRUE(seen.insert(key).second) << key;
  for (auto key : seen) {
    EXPECT_FALSE(key.starts_with(prefs::kWhichSelectedPrefix)) << key << " would fall into the whichSelected family";
  }
}

}  // namespace
