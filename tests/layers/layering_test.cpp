#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "layers/include_graph.h"

namespace {

namespace fs = std::filesystem;

std::string Key(const layers::Include& inc) { return inc.file + " " + inc.header; }

// Upward includes that exist today and are waiting to be taken out; the list may only shrink.
std::set<std::string> KnownUpward() {
  std::ifstream in(SHOCKER_LAYERS_KNOWN);
  std::set<std::string> known;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    known.insert(line);
  }
  return known;
}

TEST(Layering, NoIncludeRunsUpALayerOrFromThePlatformIntoTheGame) {
  const auto includes = layers::ScanTree(SHOCKER_SOURCE_ROOT);
  ASSERT_FALSE(includes.empty());
  auto known = KnownUpward();
  std::ostringstream added;
  for (const auto& inc : layers::Violations(includes)) {
    if (known.erase(Key(inc)) == 0) added << "  " << Key(inc) << "  (" << inc.from << " -> " << inc.to << ")\n";
  }
  EXPECT_EQ(added.str(), "") << "includes that run up a layer:\n" << added.str();
  std::ostringstream stale;
  for (const auto& k : known) stale << "  " << k << "\n";
  EXPECT_EQ(stale.str(), "") << "gone from the tree; take them out of known_upward.txt:\n" << stale.str();
}

TEST(Layering, PlatformFoldersHaveNoCircle) {
  const auto cycle = layers::PlatformCycle(layers::ScanTree(SHOCKER_SOURCE_ROOT));
  std::string text;
  for (const auto& f : cycle) text += f + " ";
  EXPECT_TRUE(cycle.empty()) << text;
}

TEST(Layering, FolderOfPaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"ads/rewarded.h", "ads"},
      {"platform/ui/image.h", "platform/ui"},
      {"platform/ui/animation/animator.h", "platform/ui/animation"},
      {"platform/engine/engine.h", "platform/engine"},
      {"gtest/gtest.h", "gtest"},
      {"local.h", ""},
  };
  for (const auto& [path, folder] : cases) EXPECT_EQ(layers::FolderOf(path), folder) << path;
}

// A scratch source tree holding one file that includes one header.
class ScratchTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("layers_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file) << text;
  }
  fs::path root_;
};

TEST_F(ScratchTree, EachRuleIsBrokenByItsInclude) {
  struct Case {
    const char* file;
    const char* header;
    bool violation;
  };
  const Case cases[] = {
      {"scenes/a.cpp", "ads/b.h", false},           // down a layer
      {"ads/a.cpp", "prefs/b.h", false},             // down to the bottom
      {"ads/a.cpp", "platform/ui/b.h", false},       // game into the platform
      {"prefs/a.cpp", "ads/b.h", true},              // up a layer
      {"prefs/a.cpp", "flags/b.h", false},           // down to the shared flags
      {"flags/a.cpp", "prefs/b.h", true},            // the flags include nothing of the game
      {"services/a.cpp", "scenes/b.h", true},        // up to the top
      {"platform/ui/a.cpp", "prefs/b.h", true},      // platform into the game
      {"platform/sim/a.cpp", "shocker/b.h", true},   // platform into the game
      {"ads/a.cpp", "unknown/b.h", true},            // a folder outside the layers
  };
  for (const auto& c : cases) {
    fs::remove_all(root_);
    Write(c.file, std::string("#include \"") + c.header + "\"\n");
    const auto includes = layers::ScanTree(root_);
    ASSERT_EQ(includes.size(), 1u) << c.file;
    EXPECT_EQ(layers::Violations(includes).size(), c.violation ? 1u : 0u) << c.file << " -> " << c.header;
  }
}

TEST_F(ScratchTree, CircleAmongPlatformFoldersIsFound) {
  Write("platform/ui/a.cpp", "#include \"platform/render/b.h\"\n");
  Write("platform/render/b.cpp", "#include \"platform/engine/c.h\"\n");
  EXPECT_TRUE(layers::PlatformCycle(layers::ScanTree(root_)).empty());
  Write("platform/engine/c.cpp", "#include \"platform/ui/a.h\"\n");
  const auto cycle = layers::PlatformCycle(layers::ScanTree(root_));
  ASSERT_EQ(cycle.size(), 4u);
  EXPECT_EQ(cycle.front(), cycle.back());
}

}  // namespace
