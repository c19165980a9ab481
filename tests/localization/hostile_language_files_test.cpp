// Language files that are not plain, small files inside the asset folders: none is read, the
// table keeps the language it had, and the ones that exist say why in an error.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "localization_fixture.h"
#include "platform/application/app_services.h"
#include "storage/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using TM = TextManager;

// Puts one bad file where the German language file belongs, loads Spanish from a good file, then
// asks for German. Each case supplies a function that makes the bad file and the piece of error
// text to expect. The load must fail, the Spanish text must remain, and the log must hold either
// that single error or none. Making the file comes before the engine is built, and the log is
// emptied between the two loads.
struct BadFile {
  const char* name;
  std::function<void(const fs::path& file, const fs::path& outside)> make;
  const char* error;  // a part of the logged error; empty when the file counts as absent
};

// gtest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }

// LocalizationTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class HostileLanguageFiles : public LocalizationTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(HostileLanguageFiles, AreNotReadAndTheTableStays) {
  storage_test::TempDir outside;
  {
    // A well-formed language file, so if a link to it were followed, "Play" would visibly become
    // "STOLEN".
    std::ofstream(outside.path() / "stolen.txt") << "msgid \"Play\"\nmsgstr \"STOLEN\"\n\n";
  }
  WriteResource("Languages/local_es.txt", "msgid \"Play\"\nmsgstr \"TOCAR\"\n\n");
  const fs::path file = scratch_ / "Resources" / "Languages" / "local_de.txt";
  GetParam().make(file, outside.path());
  engine::Engine& e = MakeEngine(/*shippedAssets=*/false);
  ASSERT_TRUE(TM::LoadLanguage(e, "local_es"));
  // Drops what was logged so far, so the errors counted below come from the German load alone.
  capture_->Take();

  EXPECT_FALSE(TM::LoadLanguage(e, "local_de"));
  EXPECT_EQ(TM::GetText("Play"), "TOCAR");
  std::vector<std::string> errors;
  for (const auto& entry : capture_->Take()) {
    if (entry.level == engine::LogLevel::Error) errors.push_back(entry.text);
  }
  if (*GetParam().error == '\0') {
    // errors[0] is evaluated only when the expectation fails, and then there is at least one
    // entry.
    EXPECT_TRUE(errors.empty()) << errors[0];
  } else {
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Languages/local_de"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().error), std::string::npos) << errors[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileLanguageFiles,
    ::testing::Values(
        BadFile{"TooLarge",
                [](const fs::path& f, const fs::path&) {
                  fs::create_directories(f.parent_path());
                  std::ofstream(f) << "msgid \"Play\"\nmsgstr \"GROSS\"\n\n";
                  // Grows the file to one byte over the limit. Its start stays a valid entry, so
                  // the size alone is the reason to refuse it.
                  fs::resize_file(f, application::kMaxTextResourceBytes + 1);
                },
                "larger than the limit"},
        BadFile{"Pipe",
                [](const fs::path& f, const fs::path&) {
                  fs::create_directories(f.parent_path());
                  // Opening a pipe for reading normally blocks until a writer comes, so a loader
                  // that tried would hang here.
                  ASSERT_EQ(mkfifo(f.c_str(), 0600), 0);
                },
                ""},
        BadFile{"Folder", [](const fs::path& f, const fs::path&) { fs::create_directories(f); }, ""},
        BadFile{"LinkOut",
                [](const fs::path& f, const fs::path& outside) {
                  fs::create_directories(f.parent_path());
                  fs::create_symlink(outside / "stolen.txt", f);
                },
                ""},
        BadFile{"LinkToDevice",
                [](const fs::path& f, const fs::path&) {
                  fs::create_directories(f.parent_path());
                  // The device reports size 0 yet never stops giving bytes, so a size limit
                  // checked beforehand would not stop the read.
                  fs::create_symlink("/dev/zero", f);
                },
                ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
