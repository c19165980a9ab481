// Controllers that need themselves, directly or through others: refused with the chain named,
// never a stack overflow, also when the scene that uses them is loaded while another runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "animation_fixture.h"
#include "platform/engine/scene_loader.h"
#include "storage/temp_dir.h"

namespace animtest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using storage_test::WriteFile;

// Loads controllers whose states name other controllers in a ring and checks that this ends in an
// error showing the whole ring. A row gives the controller to start from and the chain text to
// expect. SetUp writes the files for all rings into a temporary folder, points the scene "Cycle"
// at the row's controller, and only then builds an engine over that folder. One test asks the
// assets directly, the other goes through a scene change and reads the refusal from the captured
// log.
struct Cycle {
  const char* name;
  const char* controller;  // the one the scene names
  const char* chain;       // what the error must show
};

void PrintTo(const Cycle& c, std::ostream* out) { *out << c.name; }

class ControllerCycles : public ::testing::TestWithParam<Cycle> {
 protected:
  void SetUp() override {
    const fs::path a = dir_.path() / "animations";
    WriteFile(a / "self.controller", R"({"states": {"Loop": "self.controller"}})");
    WriteFile(a / "a.controller", R"({"states": {"Go": "b.controller"}})");
    WriteFile(a / "b.controller", R"({"states": {"Back": "a.controller"}})");
    WriteFile(a / "x.controller", R"({"states": {"Via": "animations/y.controller"}})");
    WriteFile(a / "y.controller", R"({"states": {"Back": "x.controller"}})");
    WriteFile(dir_.path() / "scenes" / "Old.json", R"({"objects": [{"name": "Keep"}]})");
    // The controller's name is pasted between the quotes of the JSON text, so it must not hold
    // characters that JSON would need escaped.
    WriteFile(dir_.path() / "scenes" / "Cycle.json",
          std::string(R"({"objects": [{"name": "Door", "components": [{"class": "Animator", "fields": {"controller": ")") +
              GetParam().controller + R"("}}]}]})");
    engine::EngineOptions options;
    options.assetFolders = {dir_.path()};
    engine_ = std::make_unique<engine::Engine>(std::move(options));
    log_ = std::make_shared<engine::LogCapture>();
    engine_->log().AddSink(log_);
    engine::RegisterAnimationLoaders(engine_->assets());
  }

  // Members are destroyed in reverse order, so the engine goes first and the folder it reads from
  // goes last. Keep this one at the top.
  storage_test::TempDir dir_;
  std::shared_ptr<engine::LogCapture> log_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_P(ControllerCycles, AreRefusedNamingTheChain) {
  EXPECT_THAT([&] { engine_->assets().Get(GetParam().controller); },
              ::testing::ThrowsMessage<std::exception>(HasSubstr(GetParam().chain)));
  // Asked again, the same answer: nothing half-loaded was kept.
  EXPECT_THAT([&] { engine_->assets().Get(GetParam().controller); },
              ::testing::ThrowsMessage<std::exception>(HasSubstr("a cycle of assets")));
}

TEST_P(ControllerCycles, LoadedAtRunTimeLeaveTheOldSceneRunning) {
  engine_->LoadSceneNow("Old");
  engine_->RunFrame(kDt);
  // This call must return normally although the scene can't be loaded. The refusal is looked for
  // in the log after the frames below.
  engine_->scenes().LoadScene("Cycle");
  engine_->RunFrame(kDt);
  // A second frame gives a repeated attempt the chance to show: it would log again and break the
  // count of exactly one error.
  engine_->RunFrame(kDt);
  EXPECT_EQ(engine_->scenes().activeScene(), "Old");
  EXPECT_NE(engine_->Find("Keep"), nullptr);
  EXPECT_EQ(engine_->Find("Door"), nullptr);
  std::vector<std::string> errors;
  for (const engine::LogEntry& e : log_->Take()) {
    if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("Scene \"Cycle\" cannot be loaded"));
  EXPECT_THAT(errors[0], HasSubstr(GetParam().chain));
}

// The chain starts and ends with the same name and shows each name as its file wrote it. In the
// last row x names its partner with the folder and y names x without, so the cycle must be seen
// although the spellings differ in form.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerCycles,
    ::testing::Values(Cycle{"NamesItself", "self.controller", R"("self.controller" -> "self.controller")"},
                      Cycle{"TwoNameEachOther", "a.controller", R"("a.controller" -> "b.controller" -> "a.controller")"},
                      Cycle{"UnderTwoNamesOfOneFile", "x.controller",
                            R"("x.controller" -> "animations/y.controller" -> "x.controller")"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace animtest
