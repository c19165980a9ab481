// Where the app looks for its assets: the command line's folders, then the installed assets
// found from the program's own file, or the build's folders for a program that is not installed.

#include "asset_folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

TEST(AssetFolders, CommandLineFirstThenInstalledOrElseTheBuilds) {
  struct Case {
    const char* what;
    Paths commandLine;
    fs::path installed;
    Paths expected;
  };
  const Paths build{"/src/assets", "/build/cooked"};
  const Case cases[] = {
      {"not installed", {}, {}, {"/src/assets", "/build/cooked"}},
      {"not installed, --assets", {"/extra"}, {}, {"/extra", "/src/assets", "/build/cooked"}},
      {"installed: the build's folders are not read", {}, "/usr/share/shocker", {"/usr/share/shocker"}},
      {"installed, two --assets in their order", {"/a", "/b"}, "/usr/share/shocker", {"/a", "/b", "/usr/share/shocker"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AssetFolders(c.commandLine, c.installed, build), c.expected) << c.what;
  }
}

class InstalledAssetFolderTest : public ::testing::Test {
 protected:
  InstalledAssetFolderTest() {
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("shocker-install-" + std::to_string(rd()));
    fs::create_directories(root_ / "usr/bin");
    std::ofstream(root_ / "usr/bin/shocker") << "program";
  }
  ~InstalledAssetFolderTest() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path Canonical(const fs::path& p) { return fs::canonical(p); }
  fs::path root_;
};

TEST_F(InstalledAssetFolderTest, FindsShareBesideBin) {
  fs::create_directories(root_ / "usr/share/shocker");
  EXPECT_EQ(InstalledAssetFolder(root_ / "usr/bin/shocker", "../share/shocker"), Canonical(root_ / "usr/share/shocker"));
}

TEST_F(InstalledAssetFolderTest, FollowsALinkToTheProgramFromAnotherFolder) {
  fs::create_directories(root_ / "usr/share/shocker");
  fs::create_directories(root_ / "home/bin");
  fs::create_symlink(root_ / "usr/bin/shocker", root_ / "home/bin/shocker");
  EXPECT_EQ(InstalledAssetFolder(root_ / "home/bin/shocker", "../share/shocker"), Canonical(root_ / "usr/share/shocker"));
}

TEST_F(InstalledAssetFolderTest, NothingWhenThereIsNoSuchFolder) {
  EXPECT_EQ(InstalledAssetFolder(root_ / "usr/bin/shocker", "../share/shocker"), fs::path());
  // a file of that name is no asset folder
  fs::create_directories(root_ / "usr/share");
  std::ofstream(root_ / "usr/share/shocker") << "not a folder";
  EXPECT_EQ(InstalledAssetFolder(root_ / "usr/bin/shocker", "../share/shocker"), fs::path());
  EXPECT_EQ(InstalledAssetFolder(root_ / "usr/bin/missing", "../share/shocker"), fs::path());
  EXPECT_EQ(InstalledAssetFolder(fs::path(), "../share/shocker"), fs::path());
}

TEST(RunningExecutable, IsThisTestProgram) {
  const fs::path self = RunningExecutable();
  ASSERT_TRUE(self.is_absolute()) << self;
  EXPECT_EQ(self.filename(), "app_tests");
  EXPECT_TRUE(fs::is_regular_file(self));
}

}  // namespace
