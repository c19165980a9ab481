// URL escaping of texts: UTF-8 bytes, unreserved characters kept, everything else %XX.

#include <gtest/gtest.h>

#include "platform/application/url_escape.h"

namespace {

TEST(EscapeURL, EscapesEveryByteOutsideTheUnreservedSet) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"", ""},
      {"Feedback_for__Volkara", "Feedback_for__Volkara"},
      {"AZaz09-_.~", "AZaz09-_.~"},
      {"a&b", "a%26b"},
      {"why?", "why%3F"},
      {"#1", "%231"},
      {"two words", "two%20words"},
      {"a+b=c", "a%2Bb%3Dc"},
      {"100%", "100%25"},
      {"\xC4\x8D", "%C4%8D"},  // č, both UTF-8 bytes, uppercase hex
      {"ne\xC4\x8Dto\n", "ne%C4%8Dto%0A"},
      {"mailto:a@b/c", "mailto%3Aa%40b%2Fc"},
  };
  for (const auto& c : cases) EXPECT_EQ(application::EscapeURL(c.text), c.escaped) << c.text;
}

}  // namespace
