// The README's usage stays complete: every option the app takes and every scene it ships.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "options.h"

namespace {

namespace fs = std::filesystem;

std::string Readme() {
  // The README lies beside the assets folder. If it cannot be opened the result is an empty
  // string, and the searches in the tests then fail.
  std::ifstream in(fs::path(SHOCKER_ASSETS_DIR).parent_path() / "README.md");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Readme, TheUsageLinesListEveryOption) {
  const std::string readme = Readme();
  const size_t run = readme.find("./run [--");
  ASSERT_NE(run, std::string::npos) << "no usage line starting \"./run [--\"";
  // Keeps only the text up to the closing fence, so an option mentioned elsewhere in the README
  // does not count. Without a fence, substr stops at the end of the text.
  const std::string usage = readme.substr(run, readme.find("```", run) - run);
  const std::string text = UsageText();
  const std::regex option("--[a-z-]+");
  int seen = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
    const std::string name = it->str();
    if (name == "--help") continue;
    ++seen;
    // The bracket is part of the search, so the option must appear in the form "[--name".
    EXPECT_NE(usage.find("[" + name), std::string::npos) << name << " is missing from the README's usage lines";
  }
  // Guards against an empty pass: if the pattern matched nothing, the loop would check nothing and
  // still succeed.
  EXPECT_GE(seen, 8);
}

TEST(Readme, TheManualPageListsEveryOption) {
  std::ifstream in(fs::path(SHOCKER_ASSETS_DIR).parent_path() / "packaging" / "shocker.6.in");
  const std::string page(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(page.empty()) << "no manual page source";
  const std::string text = UsageText();
  const std::regex option("--[a-z-]+");
  int seen = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
    // An entry: ".TP", then the option in bold on the next line; roff writes each hyphen as \-.
    const std::string roff = std::regex_replace(it->str(), std::regex("-"), "\\\\-");
    const std::regex entry("\\.TP\n\\.B[IR]? [^\n]*" + roff + "(?![a-z\\\\])");
    ++seen;
    EXPECT_TRUE(std::regex_search(page, entry)) << it->str() << " has no entry among the manual page's options";
  }
  EXPECT_GE(seen, 9);
}

TEST(Readme, NamesEveryShippedSceneAndTheOneRunOpens) {
  const std::string readme = Readme();
  for (const auto& entry : fs::directory_iterator(fs::path(SHOCKER_ASSETS_DIR) / "scenes")) {
    const std::string scene = entry.path().stem().string();
    EXPECT_NE(readme.find("\"" + scene + "\""), std::string::npos) << scene << " is not named in the README";
  }
  EXPECT_NE(readme.find("`./run` alone opens the window on \"LoadingScene\""), std::string::npos);
}

}  // namespace
