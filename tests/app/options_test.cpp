// The command line: --version and --help stand alone, also with --headless.

#include "options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Options, VersionAndHelpNeedNoScriptEvenHeadless) {
  EXPECT_TRUE(ParseOptions({"--version"}).version);
  EXPECT_TRUE(ParseOptions({"--headless", "--version"}).version);
  EXPECT_TRUE(ParseOptions({"--headless", "--help"}).help);
  EXPECT_FALSE(ParseOptions({"--help"}).version);
  EXPECT_THROW(ParseOptions({"--headless"}), UsageError);
  EXPECT_THROW(ParseOptions({"--versions"}), UsageError);
  EXPECT_NE(std::string(UsageText()).find("--version"), std::string::npos);
}

}  // namespace
