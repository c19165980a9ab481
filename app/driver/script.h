#pragma once
// Splitting a driver script line into words: words are separated by spaces; a word in
// double quotes may hold spaces, and \" and \\ inside it stand for " and \; an array
// literal [ ... ] runs to its closing bracket.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

struct Word {
  std::string text;
  bool quoted = false;
};

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<Word> SplitWords(std::string_view line);  // throws ScriptError on an open quote

}  // namespace driver
