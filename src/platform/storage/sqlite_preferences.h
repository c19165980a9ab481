#pragma once
// Preferences kept in an SQLite file.
//
// The whole table is read into memory when the store opens; reads and writes work on
// that copy and remember which keys changed. Save writes the changed keys in one
// transaction with full syncing, so a saved value survives the process being killed
// straight after, and an unsaved one never reaches the file.
//
// A store file whose contents are damaged, or not ours, is moved aside (never deleted) and the
// game starts from defaults. A file that the system or another program keeps us from (a lock,
// a full disk, a device fault, a missing permission) stays where it is, untouched; so does a
// file that can be read but not written, whose values are used. Then, and when no file can be
// created at all (nothing of the attempt is left behind), the store keeps every change in
// memory and each later save, and the save at exit, tries the file again: a failed one is
// reported (LastSaveError, one error logged), and once the file can be used everything
// changed is written to it. Our table alongside objects we never make (a trigger, a view) is
// never written through: its rows move into a clean store and the old file is kept beside it.
// One error is logged and opening does not throw. A row of a kind the game never writes
// (another program's) is read as absent with a warning naming its key; the file stays and a
// copy of it is kept once beside it.
//
// Used from the game thread only; not safe to share between threads.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/log.h"
#include "platform/storage/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

namespace storage_detail {
struct CloseDb {
  void operator()(sqlite3* db) const;
};
struct FinalizeStmt {
  void operator()(sqlite3_stmt* stmt) const;
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;
using Value = std::variant<int, std::string>;
using ValueTable = std::map<std::string, Value, std::less<>>;
}  // namespace storage_detail

struct PreferenceEntry {
  std::string key;
  std::variant<int, std::string> value;  // int for integer keys, std::string for text keys

  bool operator==(const PreferenceEntry&) const = default;
};

class SqlitePreferences : public Preferences {
 public:
  // Never returns null and never throws for a bad file; see the top of this header.
  // The logger must outlive the store (Save reports its failures there).
  static std::unique_ptr<SqlitePreferences> Open(const std::filesystem::path& file, Logger& log);
  static std::unique_ptr<SqlitePreferences> OpenInMemory(Logger& log);

  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  int GetInt(const std::string& key, int defaultValue) override;
  void SetInt(const std::string& key, int value) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  void SetString(const std::string& key, const std::string& value) override;

  // Writes every changed key in one transaction. On failure logs one error with
  // SQLite's message and keeps the keys marked changed, so the next Save retries.
  void Save() override;

  // Every key with its current value (saved or not), sorted by key.
  std::vector<PreferenceEntry> Dump() const;

  bool HasUnsavedChanges() const { return !changed_.empty(); }
  // SQLite's message when the last Save that had something to write failed (its changes are
  // still unsaved); empty again after one succeeds.
  const std::string& LastSaveError() const { return lastSaveError_; }
  // For the end of the run: retries the changes a failed Save kept, logging an error when
  // that fails too. Changes that were never saved at all stay out of the file, as always.
  void SaveAtExit();
  // True while nothing reaches a file: made by OpenInMemory, or a file that Open could not
  // use (yet).
  bool IsInMemory() const { return inMemory_; }
  // How many saves (the one at exit included) have failed this run, later retried or not.
  int FailedSaves() const { return failedSaves_; }

 private:
  // `file` is empty for a store made to live in memory.
  SqlitePreferences(Logger& log, std::filesystem::path file, bool inMemory, storage_detail::Db db,
                    storage_detail::Stmt upsert, storage_detail::ValueTable values);

  void Set(const std::string& key, storage_detail::Value value);
  // Connects to the file Open could not use; false, with the reason, while it still cannot.
  bool Attach(std::string& failure);
  // Writes the changed keys, connecting first when needed. Empty on success, else the reason.
  std::string TryWrite();

  Logger& log_;
  std::filesystem::path file_;
  std::string location_;
  bool inMemory_;
  storage_detail::Db db_;      // null only if even an in-memory database could not be made
  storage_detail::Stmt upsert_;
  storage_detail::ValueTable values_;
  std::set<std::string, std::less<>> changed_;
  std::string lastSaveError_;
  int failedSaves_ = 0;
};

}  // namespace engine
