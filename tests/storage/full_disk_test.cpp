// The store on a full disk (a file layer whose writes fail): a failed save is known to the
// caller, its changes stay and are written by the next save or at exit, and a store that
// cannot be created is reported as that, leaving nothing behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "full_disk_vfs.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/sqlite_preferences.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::SqlitePreferences;
using ::testing::HasSubstr;

class FullDisk : public ::testing::Test {
 protected:
  // Stores live in the test bodies, so they are closed before disk_ puts the default file layer
  // back.
  FullDisk() { log_.AddSink(capture_); }

  std::unique_ptr<SqlitePreferences> Open() { return SqlitePreferences::Open(file_, log_); }
  // Take empties the capture, so each call returns just the errors logged since the last one.
  std::vector<std::string> Errors() {
    std::vector<std::string> errors;
    for (const auto& e : capture_->Take()) {
      if (e.level == LogLevel::Error) errors.push_back(e.text);
    }
    return errors;
  }
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    // directory_iterator throws on a missing folder; one that was never created counts as empty
    // here.
    if (!fs::exists(file_.parent_path())) return names;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) names.push_back(entry.path().filename().string());
    return names;
  }

  storage_test::FullDiskVfs disk_;
  storage_test::TempDir dir_;
  fs::path file_ = engine::PrefsFile(dir_.path() / "data");
  engine::Logger log_;
  std::shared_ptr<LogCapture> capture_ = std::make_shared<LogCapture>();
};

TEST_F(FullDisk, AFailedSaveIsKnownKeepsItsChangesAndTheExitWritesThem) {
  auto store = Open();
  store->SetInt("Sound", 1);
  store->Save();
  ASSERT_TRUE(store->LastSaveError().empty());

  disk_.SetFull(true);
  store->SetInt("Sound", 0);
  store->SetString("Language", "pt");
  store->Save();
  // Shows that the save failed on a refused write and not for some earlier reason.
  EXPECT_GT(disk_.failedWrites(), 0) << "the save did reach the full disk";
  EXPECT_THAT(store->LastSaveError(), HasSubstr("full"));
  EXPECT_TRUE(store->HasUnsavedChanges());
  EXPECT_EQ(store->GetInt("Sound", -1), 0) << "the game keeps the unsaved value";
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("Could not save preferences"));

  disk_.SetFull(false);
  store->SaveAtExit();
  EXPECT_TRUE(store->LastSaveError().empty());
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_THAT(Errors(), ::testing::IsEmpty());
  // The store is closed first, so the values below can only come from the file.
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("Sound", -1), 0);
  EXPECT_EQ(reopened->GetString("Language", ""), "pt");
}

TEST_F(FullDisk, TheNextSaveWritesWhatAFailedOneKept) {
  auto store = Open();
  disk_.SetFull(true);
  store->SetInt("Sound", 1);
  store->Save();
  disk_.SetFull(false);
  // Sound is not set again, so finding it after the reopen proves that the failed save kept it.
  store->SetInt("Vibro", 1);
  store->Save();
  EXPECT_TRUE(store->LastSaveError().empty());
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("Sound", -1), 1);
  EXPECT_EQ(reopened->GetInt("Vibro", -1), 1);
}

TEST_F(FullDisk, AnExitSaveThatFailsTooIsLoggedAndNothingReachesTheFile) {
  auto store = Open();
  store->SetInt("Sound", 1);
  store->Save();
  disk_.SetFull(true);
  store->SetInt("Sound", 2);
  store->Save();
  // Drains the error of the failed Save, so that the count below covers the exit save alone.
  Errors();
  store->SaveAtExit();
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("at exit"));
  EXPECT_THAT(errors[0], HasSubstr("lost"));
  store.reset();
  disk_.SetFull(false);
  // The file still holds the 1 of the first save; the 2 was refused twice.
  EXPECT_EQ(Open()->GetInt("Sound", -1), 1);
}

TEST_F(FullDisk, ChangesNeverSavedStayOutOfTheFileAtExit) {
  auto store = Open();
  store->SetInt("Sound", 1);
  // The exit save only makes up for a Save that failed. No Save was asked for here, so the
  // reopened store gives the default of -1.
  store->SaveAtExit();
  store.reset();
  EXPECT_EQ(Open()->GetInt("Sound", -1), -1);
}

// A store that cannot be made is reported as that and leaves nothing behind; the run keeps
// its changes, each save that fails says so, and the first one with room makes the store and
// writes them.
TEST_F(FullDisk, AStoreThatCannotBeCreatedIsNotCalledCorruptAndIsMadeOnceThereIsRoom) {
  disk_.SetFull(true);
  auto store = Open();
  EXPECT_TRUE(store->IsInMemory());
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("Cannot create the preferences store"));
  EXPECT_THAT(errors[0], ::testing::Not(HasSubstr("unusable")));
  EXPECT_THAT(FilesInFolder(), ::testing::IsEmpty());

  store->SetInt("Sound", 1);
  store->Save();
  EXPECT_EQ(store->GetInt("Sound", 0), 1);
  EXPECT_THAT(store->LastSaveError(), HasSubstr("full"));
  errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("Could not save"));
  EXPECT_THAT(FilesInFolder(), ::testing::IsEmpty()) << "a failed try leaves nothing either";

  disk_.SetFull(false);
  store->SetString("Language", "pt");
  store->Save();
  EXPECT_EQ(store->LastSaveError(), "");
  EXPECT_FALSE(store->IsInMemory());
  EXPECT_THAT(Errors(), ::testing::IsEmpty());
  EXPECT_THAT(FilesInFolder(), ::testing::ElementsAre("prefs.sqlite"));
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("Sound", 0), 1);
  EXPECT_EQ(reopened->GetString("Language", ""), "pt");
}

}  // namespace
