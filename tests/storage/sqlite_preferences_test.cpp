#include "platform/storage/sqlite_preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/storage/data_dir.h"
#include "other_process.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceEntry;
using engine::SqlitePreferences;
using ::testing::HasSubstr;

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (auto& b : bytes) b = static_cast<char>(byte(random));
  return bytes;
}

// Runs SQL on its own connection, the way another program would touch the file.
class RawDb {
 public:
  // A failed open is recorded as a test failure but does not throw, so the test goes on.
  explicit RawDb(const fs::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << file;
  }
  // A temporary RawDb closes at the end of its statement, which releases the file before the next
  // line looks at it.
  ~RawDb() { sqlite3_close(db_); }

  void Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (message ? message : "?");
    }
    // Freeing null does nothing, so the success path needs no check.
    sqlite3_free(message);
  }
  int Count(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    // The result stays -1 when the query fails, which keeps a broken query apart from a true count
    // of 0.
    int n = -1;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      n = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return n;
  }

 private:
  sqlite3* db_ = nullptr;
};

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() { log_.AddSink(capture_); }

  std::unique_ptr<SqlitePreferences> Open() { return SqlitePreferences::Open(file_, log_); }

  // The store's folder must exist, or the iterator throws. Journals that were moved along with a
  // bad file are left out, so one bad file counts as one entry.
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-journal")) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Reads with Entries, which leaves the log in place, so errors add up over a test: a second call
  // that still finds one error means nothing new was logged.
  std::vector<std::string> Errors() {
    std::vector<std::string> errors;
    for (const auto& e : capture_->Entries()) {
      if (e.level == LogLevel::Error) errors.push_back(e.text);
    }
    return errors;
  }

  storage_test::TempDir dir_;
  fs::path file_ = engine::PrefsFile(dir_.path() / "data");
  engine::Logger log_;
  std::shared_ptr<LogCapture> capture_ = std::make_shared<LogCapture>();
};

// ---- Values ----

TEST_F(StoreTest, ValuesRoundTripThroughSaveAndReopen) {
  // The list is in byte order of the keys, because it is compared directly with the dump: 'S'
  // comes before 'a', and the Cyrillic key, whose UTF-8 bytes are above ASCII, comes last. The
  // awkward keys and values would break a store that pasted them into SQL, stopped at a quote or
  // cut long text; the long one is 1048576 characters plus "end".
  const std::vector<PreferenceEntry> entries = {
      {"", std::string("the empty key is a key too")},
      {"'; DROP TABLE prefs; --", 1},
      {"Sound", 1},
      {"a,b", std::string("a,b,,c,")},
      {"big", INT_MAX},
      {"bytes", std::string("\xff\xfe not UTF-8 \xc3")},
      {"empty", std::string("")},
      {"key with spaces", -1},
      {"long", std::string(1 << 20, 'x') + "end"},
      {"quotes", std::string("\"double\" 'single' `back`")},
      {"small", INT_MIN},
      {"unicode", std::string("ünïcødé ✓ 日本語 🔌")},
      {"zero", 0},
      {"ключ", std::string("line\nbreak\ttab")},
  };
  {
    auto store = Open();
    ASSERT_FALSE(store->IsInMemory());
    // Written in reverse so the dump's order cannot come from the order of writes.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (const int* n = std::get_if<int>(&it->value)) {
        store->SetInt(it->key, *n);
      } else {
        store->SetString(it->key, std::get<std::string>(it->value));
      }
    }
    store->Save();
    EXPECT_FALSE(store->HasUnsavedChanges());
  }
  auto store = Open();
  EXPECT_EQ(store->Dump(), entries);
  for (const auto& e : entries) {
    if (const int* n = std::get_if<int>(&e.value)) {
      // No entry holds 12345, so a key that got lost cannot pass by way of the default.
      EXPECT_EQ(store->GetInt(e.key, 12345), *n) << e.key;
    } else {
      EXPECT_EQ(store->GetString(e.key, "default"), std::get<std::string>(e.value)) << e.key;
    }
  }
  EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

TEST_F(StoreTest, WritesAreReadAtOnceButOnlySavedOnesReachTheFile) {
  {
    auto store = Open();
    store->SetInt("saved", 1);
    store->SetString("text", "first");
    store->Save();

    // These writes are never saved, and closing the store at the end of the block must not save
    // them either.
    store->SetInt("saved", 2);
    store->SetInt("unsaved", 3);
    store->SetString("text", "second");
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("saved", 0), 2);
    EXPECT_EQ(store->GetInt("unsaved", 0), 3);
    EXPECT_EQ(store->GetString("text", ""), "second");
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("saved", 0), 1);
  EXPECT_EQ(store->GetInt("unsaved", -7), -7);
  EXPECT_EQ(store->GetString("text", ""), "first");
}

TEST_F(StoreTest, AbsentKeysAndKeysOfTheOtherTypeGiveTheDefault) {
  {
    auto store = Open();
    EXPECT_EQ(store->GetInt("absent", 42), 42);
    EXPECT_EQ(store->GetString("absent", "en"), "en");
    store->SetInt("number", 5);
    store->SetString("text", "7");
    store->Save();
  }
  auto store = Open();
  // Reads do not convert: the number 5 is not given as "5", nor the text "7" as 7.
  EXPECT_EQ(store->GetString("number", "dflt"), "dflt");
  EXPECT_EQ(store->GetInt("text", -1), -1);
  // The mismatched reads leave the stored values alone.
  EXPECT_EQ(store->GetInt("number", 0), 5);
  EXPECT_EQ(store->GetString("text", ""), "7");
  EXPECT_FALSE(store->HasUnsavedChanges());
}

TEST_F(StoreTest, WritingTheOtherTypeReplacesTheValueWithAWarning) {
  {
    auto store = Open();
    store->SetString("k", "text");
    store->Save();
    store->SetInt("k", 3);
    EXPECT_EQ(capture_->Count(LogLevel::Warning), 1u);
    // The old text is gone at once, before the save, and is not kept beside the new number.
    EXPECT_EQ(store->GetString("k", "dflt"), "dflt");
    store->Save();
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("k", 0), 3);
  // The whole dump is compared to show that one row is left for the key, not one for each type.
  EXPECT_EQ(store->Dump(), (std::vector<PreferenceEntry>{{"k", 3}}));
}

// ---- Durability ----

TEST_F(StoreTest, SavedValuesSurviveSigkillAndUnsavedOnesDoNot) {
  // The store is opened only in the child, after the fork, since an SQLite connection must not be
  // carried across one.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // No gtest in here: report trouble through the exit code instead.
    engine::Logger log;
    auto store = SqlitePreferences::Open(file_, log);
    // Each exit code names the step that went wrong: 2 for a store only in memory, 3 for a save
    // that left changes behind, 4 for outliving the kill. The parent prints the code when the
    // child was not ended by a signal.
    if (store->IsInMemory()) _exit(2);
    store->SetInt("saved", 7);
    store->SetString("savedText", "kept, \"all\" of it");
    store->SetInt("overwritten", 1);
    store->Save();
    if (store->HasUnsavedChanges()) _exit(3);
    store->SetInt("unsaved", 9);
    store->SetInt("overwritten", 2);
    // SIGKILL runs no destructors, so the store gets no chance to save on closing, and the child's
    // copy of dir_ does not clean up the folder that the parent still needs.
    kill(getpid(), SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  // The child has been reaped by now, so its file locks are gone and the open cannot meet them.
  auto store = Open();
  EXPECT_EQ(store->GetInt("saved", 0), 7);
  EXPECT_EQ(store->GetString("savedText", ""), "kept, \"all\" of it");
  EXPECT_EQ(store->GetInt("overwritten", 0), 1);
  EXPECT_EQ(store->GetInt("unsaved", -1), -1);
  EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

// ---- Bad store files ----

void MakeStore(const fs::path& file, const std::function<void(SqlitePreferences&)>& fill) {
  // A separate logger keeps the messages of this setup out of the fixture's capture, where they
  // would upset the counts. The store closes on return, so callers can read or edit the file right
  // away.
  engine::Logger quiet;
  auto store = SqlitePreferences::Open(file, quiet);
  fill(*store);
  store->Save();
}

// The name becomes part of the gtest test name, so it may hold only letters and digits. The
// function is called when the parent folder exists but nothing is at the path yet.
struct BadFileCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

// Keeps gtest from printing the case as raw bytes.
void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

class BadStoreFile : public StoreTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadStoreFile, IsMovedAsideWithOneErrorAndTheGameStartsFromDefaults) {
  fs::create_directories(file_.parent_path());
  GetParam().make(file_);
  // Taken before the open, which moves the bad file away. A directory has no bytes to compare, so
  // for that case only its kind is checked later.
  const bool isFile = fs::is_regular_file(file_);
  const std::string before = isFile ? ReadBytes(file_) : "";

  {
    auto store = Open();
    // The game must get a fresh store on disk, not the in-memory one that stands in when the file
    // cannot be used at all.
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->GetInt("Sound", 0), 0);
    EXPECT_EQ(store->GetString("Language", "en"), "en");
    EXPECT_THAT(store->Dump(), ::testing::IsEmpty());
    store->SetInt("Sound", 1);
    store->Save();
  }

  const auto moved = MovedAside();
  ASSERT_EQ(moved.size(), 1u);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  // The one message must name both the original path and the new one, so that a player can find
  // the old file.
  EXPECT_THAT(errors[0], HasSubstr(file_.string()));
  EXPECT_THAT(errors[0], HasSubstr(moved[0].string()));
  if (isFile) {
    EXPECT_EQ(ReadBytes(moved[0]), before) << "the moved-aside file must keep its exact bytes";
  } else {
    EXPECT_TRUE(fs::is_directory(moved[0]));
  }

  auto store = Open();
  EXPECT_EQ(store->GetInt("Sound", 0), 1);
  EXPECT_EQ(Errors().size(), 1u) << "the new store opens cleanly";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadStoreFile,
    ::testing::Values(
        BadFileCase{"Garbage", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 1)); }},
        BadFileCase{"WrongTableShape",
                    [](const fs::path& f) {
                      // The table has the expected name but other columns, so neither the name nor
                      // a version number that is set may be enough to accept the file.
                      RawDb db(f);
                      db.Exec("CREATE TABLE prefs (k TEXT, v INTEGER); INSERT INTO prefs VALUES ('Sound', 1);"
                              " PRAGMA user_version = 1;");
                    }},
        BadFileCase{"SomeoneElsesDatabase",
                    [](const fs::path& f) {
                      // A valid SQLite file without a prefs table is still refused, so the game
                      // does not add its table to another program's data.
                      RawDb db(f);
                      db.Exec("CREATE TABLE scores (name TEXT, points INTEGER);");
                    }},
        BadFileCase{"DamagedPage",
                    [](const fs::path& f) {
                      MakeStore(f, [](SqlitePreferences& s) {
                        // 300 values of 100 characters come to at least 30000 bytes, enough to
                        // spread the table over several pages.
                        for (int i = 0; i < 300; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
                      });
                      std::string bytes = ReadBytes(f);
                      // The page size sits big-endian at offset 16 of the header; damage page 2.
                      const size_t page = (static_cast<unsigned char>(bytes[16]) << 8) |
                                          static_cast<unsigned char>(bytes[17]);
                      // With header bytes 0x10 and 0x00 the page size is 16 * 256 + 0 = 4096, so
                      // the file must be larger than 12288 bytes. A failed assertion leaves only
                      // this lambda, and the test body carries on.
                      ASSERT_GT(bytes.size(), 3 * page);
                      // With pages of 4096 bytes this overwrites offsets 4096 to 8191. Page 1 with
                      // the file header stays whole, so the file still looks like a database and
                      // the damage shows only when more of it is read.
                      bytes.replace(page, page, RandomBytes(page, 2));
                      WriteBytes(f, bytes);
                    }},
        BadFileCase{"DirectoryInItsPlace", [](const fs::path& f) { fs::create_directory(f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A row another program wrote into our own table costs that key only.
struct ForeignRowCase {
  const char* name;
  const char* row;  // VALUES of an INSERT for the key 'Light'
};
void PrintTo(const ForeignRowCase& c, std::ostream* out) { *out << c.name; }

class ForeignRow : public StoreTest, public ::testing::WithParamInterface<ForeignRowCase> {};

TEST_P(ForeignRow, IsReadAsAbsentAndTheOtherValuesStay) {
  // Two good rows go in first, to show that the bad one does not take them with it.
  MakeStore(file_, [](SqlitePreferences& s) {
    s.SetInt("Sound", 1);
    s.SetString("Language", "de");
  });
  RawDb(file_).Exec(std::string("INSERT INTO prefs VALUES ") + GetParam().row + ";");
  const std::string before = ReadBytes(file_);
  // This name lacks the "corrupt" part, so MovedAside does not count the copy.
  const fs::path copy = fs::path(file_.string() + ".foreign-rows");

  // Unlike Errors, this drains the capture, errors included. Each call therefore covers one stage
  // of the test, and Errors has to be checked before the first call.
  auto warnings = [&] {
    std::vector<std::string> out;
    for (const auto& e : capture_->Take()) {
      if (e.level == LogLevel::Warning) out.push_back(e.text);
    }
    return out;
  };
  {
    auto store = Open();
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->GetInt("Sound", 0), 1);
    EXPECT_EQ(store->GetString("Language", "en"), "de");
    // Neither type may be read from the row, so both getters fall back to their defaults.
    EXPECT_EQ(store->GetInt("Light", 7), 7);
    EXPECT_EQ(store->GetString("Light", "none"), "none");
    // Only Sound and Language are listed; the foreign row is left out of the dump too.
    EXPECT_EQ(store->Dump().size(), 2u);
  }
  EXPECT_THAT(MovedAside(), ::testing::IsEmpty());
  EXPECT_THAT(Errors(), ::testing::IsEmpty());
  auto first = warnings();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_THAT(first[0], HasSubstr("\"Light\""));
  EXPECT_THAT(first[0], HasSubstr(copy.string()));
  EXPECT_EQ(ReadBytes(copy), before) << "the copy keeps the file as the other program left it";

  // The next start warns again but copies nothing more; the game's own write of the key
  // replaces the foreign row for good.
  RawDb(file_).Exec("UPDATE prefs SET value = 2 WHERE key = 'Sound';");
  {
    auto store = Open();
    EXPECT_EQ(store->GetInt("Sound", 0), 2);
    EXPECT_EQ(warnings().size(), 1u);
    store->SetInt("Light", 1);
    store->Save();
  }
  // The outside change of Sound made the store differ from the copy, so a second copy over the
  // first would show up here.
  EXPECT_EQ(ReadBytes(copy), before);
  auto store = Open();
  EXPECT_EQ(store->GetInt("Light", 0), 1);
  EXPECT_THAT(warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignRow,
                         ::testing::Values(ForeignRowCase{"AFloat", "('Light', 'float', 1.5)"},
                                           ForeignRowCase{"AFloatTypedInt", "('Light', 'int', 1.5)"},
                                           ForeignRowCase{"IntegerBeyond32Bits", "('Light', 'int', 4294967296)"},
                                           ForeignRowCase{"TextTypedInt", "('Light', 'int', 'on')"},
                                           ForeignRowCase{"AStrayKind", "('Light', 'blob', x'00ff')"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, ASecondBadFileDoesNotClobberTheFirstMovedAside) {
  fs::create_directories(file_.parent_path());
  const std::string first = RandomBytes(4096, 10);
  const std::string second = RandomBytes(4096, 11);

  WriteBytes(file_, first);
  // The returned store is dropped at once, so it is closed before the next line overwrites the new
  // file it made.
  Open();
  WriteBytes(file_, second);
  Open();

  // Usually both land in the same second, so the second name needs the counter.
  const auto moved = MovedAside();
  ASSERT_EQ(moved.size(), 2u);
  std::vector<std::string> contents = {ReadBytes(moved[0]), ReadBytes(moved[1])};
  // Compared without order, because sorting by name need not match the order in which the files
  // were moved.
  EXPECT_THAT(contents, ::testing::UnorderedElementsAre(first, second));
  EXPECT_EQ(Errors().size(), 2u);
}

// ---- A store the game cannot use at start-up ----

// Another process takes the store's write lock (which also keeps readers out) and answers the
// test through `step`: it signals once the lock is held, and lets it go when `release` returns.
void HoldTheLock(const fs::path& file, const storage_test::Step& step, const std::function<void()>& release) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK || sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    _exit(5);
  }
  step.Signal();
  release();
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

TEST_F(StoreTest, ALockAnotherProcessHoldsForASecondAtStartIsWaitedOut) {
  MakeStore(file_, [](SqlitePreferences& s) { s.SetInt("Sound", 1); });
  storage_test::OtherProcess other(false, [&](const storage_test::Step& step) {
    HoldTheLock(file_, step, [] { usleep(1000 * 1000); });
  });
  ASSERT_TRUE(other.step().Wait());
  auto store = Open();
  EXPECT_FALSE(store->IsInMemory());
  EXPECT_EQ(store->GetInt("Sound", 0), 1);
  EXPECT_THAT(Errors(), ::testing::IsEmpty());
  EXPECT_EQ(other.Join(), 0);
}

// While the lock stays, every change is kept and every save says it failed; the first save
// after the lock is gone writes them all, beside what the file held.
TEST_F(StoreTest, ALockHeldPastTheStartLosesNothingAndEachFailedSaveIsReported) {
  MakeStore(file_, [](SqlitePreferences& s) {
    s.SetInt("Sound", 1);
    s.SetString("Language", "de");
  });
  const std::string before = ReadBytes(file_);
  storage_test::OtherProcess other(false, [&](const storage_test::Step& step) {
    HoldTheLock(file_, step, [&] { step.Wait(); });
  });
  ASSERT_TRUE(other.step().Wait());

  auto store = Open();
  EXPECT_TRUE(store->IsInMemory());
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("locked"));
  EXPECT_THAT(errors[0], HasSubstr("memory"));
  for (int i = 0; i < 3; ++i) {
    store->SetInt("Value" + std::to_string(i), i);
    store->Save();
    EXPECT_THAT(store->LastSaveError(), HasSubstr("locked"));
  }
  EXPECT_EQ(store->FailedSaves(), 3);
  EXPECT_EQ(Errors().size(), 4u) << "one error for each failed save";
  EXPECT_THAT(MovedAside(), ::testing::IsEmpty());

  other.step().Signal();
  ASSERT_EQ(other.Join(), 0);
  EXPECT_EQ(ReadBytes(file_), before) << "nothing reached the file while it was locked";
  store->SetInt("Vibration", 1);
  store->Save();
  EXPECT_EQ(store->LastSaveError(), "");
  EXPECT_FALSE(store->IsInMemory());
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_EQ(store->GetString("Language", ""), "de") << "the file's values come in once it can be read";

  auto reopened = Open();
  EXPECT_EQ(reopened->Dump(), (std::vector<PreferenceEntry>{{"Language", std::string("de")},
                                                            {"Sound", 1},
                                                            {"Value0", 0},
                                                            {"Value1", 1},
                                                            {"Value2", 2},
                                                            {"Vibration", 1}}));
}

// Changes kept in memory get their last try at exit.
TEST_F(StoreTest, AStoreLockedUntilTheEndIsWrittenAtExitOnceTheLockIsGone) {
  MakeStore(file_, [](SqlitePreferences& s) { s.SetInt("Sound", 1); });
  storage_test::OtherProcess other(false, [&](const storage_test::Step& step) {
    HoldTheLock(file_, step, [&] { step.Wait(); });
  });
  ASSERT_TRUE(other.step().Wait());
  auto store = Open();
  store->SetInt("Sound", 0);
  store->Save();
  EXPECT_FALSE(store->LastSaveError().empty());
  other.step().Signal();
  ASSERT_EQ(other.Join(), 0);
  store->SaveAtExit();
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_EQ(Open()->GetInt("Sound", -1), 0);
}

TEST_F(StoreTest, WithoutAPlaceForTheFileEverySaveIsReportedUntilThereIsOne) {
  // A plain file where the data folder should be: no folder, no store file (works as root too).
  WriteBytes(dir_.path() / "data", "not a folder");
  auto store = Open();
  EXPECT_TRUE(store->IsInMemory());
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr(file_.string()));
  EXPECT_THAT(errors[0], HasSubstr("memory"));

  store->SetString("Language", "de");
  store->Save();
  EXPECT_EQ(store->GetString("Language", "en"), "de");
  EXPECT_THAT(store->LastSaveError(), HasSubstr("folder"));
  EXPECT_EQ(Errors().size(), 2u);

  fs::remove(dir_.path() / "data");
  store->SetInt("Sound", 1);
  store->Save();
  EXPECT_EQ(store->LastSaveError(), "");
  auto reopened = Open();
  EXPECT_EQ(reopened->GetString("Language", "en"), "de");
  EXPECT_EQ(reopened->GetInt("Sound", 0), 1);
}

// A store file that is a link to /dev/null takes every write and keeps nothing: the store
// must not take its saves for done, nor move the link aside as damage.
TEST_F(StoreTest, AStoreLinkedToDevNullReportsEverySaveAsFailed) {
  if (!fs::is_character_file("/dev/null")) GTEST_SKIP() << "no /dev/null here";
  fs::create_directories(file_.parent_path());
  fs::create_symlink("/dev/null", file_);
  auto store = Open();
  EXPECT_TRUE(store->IsInMemory());
  store->SetInt("Sound", 1);
  store->Save();
  EXPECT_FALSE(store->LastSaveError().empty());
  EXPECT_EQ(store->GetInt("Sound", 0), 1);
  EXPECT_EQ(Errors().size(), 2u);
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_THAT(MovedAside(), ::testing::IsEmpty());
}

// A store the user may not read or write is the system's refusal, not damage: it stays where
// it is, untouched; the error names the permission; changes are kept and each save says it
// failed until the permission is fixed, and then they are written. Played by a user without
// root's rights, as root may read anything.
struct PermissionCase {
  const char* name;
  fs::perms mode;      // of the store file, owned by root
  int soundWhileDenied;  // what the game reads meanwhile
};
void PrintTo(const PermissionCase& c, std::ostream* out) { *out << c.name; }

class StoreWithoutPermission : public StoreTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(StoreWithoutPermission, IsLeftUntouchedAndItsSavesAreReportedUntilThePermissionIsFixed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  MakeStore(file_, [](SqlitePreferences& s) { s.SetInt("Sound", 1); });
  const std::string before = ReadBytes(file_);
  fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(file_.parent_path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(file_, GetParam().mode);

  storage_test::OtherProcess other(true, [&](const storage_test::Step& step) {
    engine::Logger log;
    auto capture = std::make_shared<LogCapture>();
    log.AddSink(capture);
    auto store = SqlitePreferences::Open(file_, log);
    EXPECT_TRUE(store->IsInMemory());
    EXPECT_EQ(store->GetInt("Sound", 0), GetParam().soundWhileDenied);
    ASSERT_EQ(capture->Count(LogLevel::Error), 1u);
    const std::string error = capture->Entries()[0].text;
    EXPECT_THAT(error, HasSubstr(file_.string()));
    EXPECT_THAT(error, HasSubstr("Permission denied"));
    EXPECT_THAT(error, ::testing::Not(HasSubstr("unusable")));
    store->SetInt("Vibration", 1);
    store->Save();
    EXPECT_THAT(store->LastSaveError(), HasSubstr("Permission denied"));
    step.Signal();
    step.Wait();  // the permission is fixed
    store->Save();
    EXPECT_EQ(store->LastSaveError(), "");
    EXPECT_EQ(store->GetInt("Sound", 0), 1);
  });
  ASSERT_TRUE(other.step().Wait());
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_THAT(MovedAside(), ::testing::IsEmpty());
  fs::permissions(file_.parent_path(), fs::perms::all);
  fs::permissions(file_, fs::perms::all);
  other.step().Signal();
  ASSERT_EQ(other.Join(), 0);

  EXPECT_THAT(MovedAside(), ::testing::IsEmpty());
  auto store = Open();
  EXPECT_EQ(store->GetInt("Sound", 0), 1);
  EXPECT_EQ(store->GetInt("Vibration", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreWithoutPermission,
                         ::testing::Values(PermissionCase{"Unreadable", fs::perms::owner_read | fs::perms::owner_write, 0},
                                           PermissionCase{"ReadOnly", fs::perms::owner_read | fs::perms::owner_write |
                                                                          fs::perms::group_read | fs::perms::others_read,
                                                          1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Objects the game never makes, beside its own table, could act on every write (a trigger that
// deletes rows) or stand for anything (a view). The store is not written through them: its
// rows move into a clean store, and the old file is kept beside it as it was.
struct ForeignObjectCase {
  const char* name;
  const char* sql;
  const char* named;  // how the error names the object
};
void PrintTo(const ForeignObjectCase& c, std::ostream* out) { *out << c.name; }

class ForeignObject : public StoreTest, public ::testing::WithParamInterface<ForeignObjectCase> {};

TEST_P(ForeignObject, IsNeverWrittenThroughAndNoRowIsLost) {
  MakeStore(file_, [](SqlitePreferences& s) {
    s.SetInt("Sound", 1);
    s.SetString("Language", "de");
  });
  RawDb(file_).Exec(GetParam().sql);
  const std::string before = ReadBytes(file_);
  {
    auto store = Open();
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->GetInt("Sound", 0), 1);
    store->SetInt("Vibration", 1);
    store->Save();
    EXPECT_EQ(store->LastSaveError(), "");
  }
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr(GetParam().named));
  const auto moved = MovedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadBytes(moved[0]), before) << "the old file is kept as it was";
  EXPECT_THAT(errors[0], HasSubstr(moved[0].string()));

  EXPECT_EQ(RawDb(file_).Count("SELECT count(*) FROM sqlite_master WHERE name <> 'prefs' AND name NOT LIKE 'sqlite%'"), 0);
  auto store = Open();
  EXPECT_EQ(store->Dump(), (std::vector<PreferenceEntry>{{"Language", std::string("de")}, {"Sound", 1}, {"Vibration", 1}}));
  EXPECT_EQ(Errors().size(), 1u) << "the clean store opens without a word";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignObject,
    ::testing::Values(
        ForeignObjectCase{"TriggerThatDeletesRows",
                          "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs WHERE key <> NEW.key; END;",
                          "trigger wipe"},
        ForeignObjectCase{"TriggerOnUpdate", "CREATE TRIGGER keep BEFORE UPDATE ON prefs BEGIN SELECT RAISE(IGNORE); END;",
                          "trigger keep"},
        ForeignObjectCase{"View", "CREATE VIEW everything AS SELECT * FROM prefs;", "view everything"},
        ForeignObjectCase{"Index", "CREATE INDEX by_value ON prefs (value);", "index by_value"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Failing saves ----

TEST_F(StoreTest, ASaveThatFailsKeepsTheValuesAndTheNextSaveRetries) {
  auto store = Open();
  store->SetInt("Sound", 1);
  store->Save();
  store->SetInt("Sound", 0);
  store->SetString("Language", "pt");

  // Swap the folder for a plain file: the open database file still works, but its journal
  // cannot be created any more. Permissions would not stop root; this does.
  const fs::path folder = file_.parent_path();
  // The new place is in the same temporary folder, so the rename stays on one file system and the
  // open database file remains valid.
  const fs::path away = dir_.path() / "away";
  fs::rename(folder, away);
  WriteBytes(folder, "in the way");
  store->Save();
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("Could not save preferences to \"" + file_.string() + "\": "));
  EXPECT_TRUE(store->HasUnsavedChanges());
  EXPECT_EQ(store->GetInt("Sound", -1), 0);
  EXPECT_EQ(store->GetString("Language", ""), "pt");

  // The plain file has to go first, since a directory cannot be renamed over it.
  fs::remove(folder);
  fs::rename(away, folder);
  // A second store reads the file while the first stays open with its unsaved changes, and is
  // closed again at the end of the statement.
  EXPECT_EQ(Open()->GetInt("Sound", 0), 1) << "nothing of the failed save reached the file";

  // Nothing is set again before this call, so the values it writes must be those that the failed
  // save kept.
  store->Save();
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_EQ(Errors().size(), 1u);
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("Sound", -1), 0);
  EXPECT_EQ(reopened->GetString("Language", ""), "pt");
}

TEST_F(StoreTest, ASaveIsOneTransaction) {
  auto store = Open();
  for (int i = 0; i < 10; ++i) store->SetInt("k" + std::to_string(i), i);
  {
    // Another program refuses one of the rows; none of the ten may land.
    RawDb other(file_);
    other.Exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'k7'"
               " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
    // The refusal hits one row in the middle. If the rows go in by key, k0 to k6 are already
    // inserted by then and have to be rolled back.
    store->Save();
    // Count gives -1 for a failed query, so 0 here means that the table was read and is empty.
    EXPECT_EQ(other.Count("SELECT count(*) FROM prefs"), 0);
    other.Exec("DROP TRIGGER refuse");
  }
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  // The text given to RAISE comes back as SQLite's error message, so finding it shows that the log
  // passes on the real cause.
  EXPECT_THAT(errors[0], HasSubstr("refused by the test"));
  EXPECT_TRUE(store->HasUnsavedChanges());

  store->Save();
  EXPECT_EQ(Errors().size(), 1u);
  auto reopened = Open();
  // The default of -1 differs from every value from 0 to 9, so a missing row cannot pass, not even
  // k0.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(reopened->GetInt("k" + std::to_string(i), -1), i);
}

}  // namespace
