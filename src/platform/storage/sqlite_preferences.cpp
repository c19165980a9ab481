#include "platform/storage/sqlite_preferences.h"

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace engine {

namespace storage_detail {

void CloseDb::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void FinalizeStmt::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

}  // namespace storage_detail

namespace {

using storage_detail::Db;
using storage_detail::Stmt;
using storage_detail::Value;
using storage_detail::ValueTable;
namespace fs = std::filesystem;

// One table, one row per key. `value` has no declared type so SQLite keeps integers as
// integers and texts byte for byte; `type` says which of the two the key holds.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL)"
    " WITHOUT ROWID";
constexpr int kSchemaVersion = 1;
constexpr std::string_view kIntType = "int";
constexpr std::string_view kTextType = "text";

// Long enough to ride out another connection's short transaction, short enough that a
// stuck lock does not hold up the game's start for long.
constexpr int kBusyTimeoutMs = 500;

constexpr const char* kMemoryOnly = "keeping preferences in memory only, nothing will be saved this run";

struct Problem {
  int code = SQLITE_ERROR;  // SQLite's result code; SQLITE_CORRUPT for contents we refuse
  std::string reason;
};

Problem ProblemOf(sqlite3* db, int code) {
  return {code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

std::optional<Problem> Exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return ProblemOf(db, rc);
  return std::nullopt;
}

std::optional<Problem> Prepare(sqlite3* db, const char* sql, Stmt& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  out.reset(raw);
  if (rc != SQLITE_OK) return ProblemOf(db, rc);
  return std::nullopt;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
         SQLITE_OK;
}

// Also turns "file is not a database" into a failure: the first read of the header happens here.
std::optional<Problem> CheckIntegrity(sqlite3* db) {
  Stmt stmt;
  if (auto problem = Prepare(db, "PRAGMA integrity_check", stmt)) return problem;
  std::string first;
  int rc;
  int rows = 0;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    if (rows++ == 0) first = ColumnText(stmt.get(), 0);
  }
  if (rc != SQLITE_DONE) return ProblemOf(db, rc);
  if (rows != 1 || first != "ok") return Problem{SQLITE_CORRUPT, "integrity check failed: " + first};
  return std::nullopt;
}

// Accepts our own table, or an empty database, which it turns into our own table. Anything
// else is somebody else's file or one from a layout we do not know; we do not write into it.
std::optional<Problem> CheckOrCreateSchema(sqlite3* db) {
  Stmt stmt;
  if (auto problem = Prepare(db, "PRAGMA user_version", stmt)) return problem;
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return ProblemOf(db, sqlite3_errcode(db));
  const int version = sqlite3_column_int(stmt.get(), 0);

  if (auto problem = Prepare(db,
                             "SELECT name FROM sqlite_master WHERE type = 'table'"
                             " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                             stmt)) {
    return problem;
  }
  std::vector<std::string> tables;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) tables.push_back(ColumnText(stmt.get(), 0));
  if (rc != SQLITE_DONE) return ProblemOf(db, rc);

  if (tables.empty() && version == 0) {
    if (auto problem = Exec(db, "BEGIN")) return problem;
    auto problem = Exec(db, kCreateTable);
    if (!problem) problem = Exec(db, "PRAGMA user_version = 1");
    if (!problem) problem = Exec(db, "COMMIT");
    if (problem) Exec(db, "ROLLBACK");
    return problem;
  }

  if (tables != std::vector<std::string>{"prefs"} || version != kSchemaVersion) {
    std::string list;
    for (const auto& name : tables) list += (list.empty() ? "" : ", ") + name;
    return Problem{SQLITE_CORRUPT, "unexpected layout: tables [" + list + "], version " +
                                       std::to_string(version)};
  }

  // Column name, declared type and primary-key position, in table order.
  struct Column {
    std::string name;
    std::string type;
    int pk;
    bool operator==(const Column&) const = default;
  };
  const std::vector<Column> expected = {{"key", "TEXT", 1}, {"type", "TEXT", 0}, {"value", "", 0}};
  if (auto problem = Prepare(db, "PRAGMA table_info(prefs)", stmt)) return problem;
  std::vector<Column> columns;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    columns.push_back({ColumnText(stmt.get(), 1), ColumnText(stmt.get(), 2),
                       sqlite3_column_int(stmt.get(), 5)});
  }
  if (rc != SQLITE_DONE) return ProblemOf(db, rc);
  if (columns != expected) {
    std::string list;
    for (const auto& c : columns) list += (list.empty() ? "" : ", ") + c.name + " " + c.type;
    return Problem{SQLITE_CORRUPT, "table prefs has columns (" + list + ")"};
  }
  return std::nullopt;
}

// A row we did not write (an unknown type, a value of the wrong kind or out of the 32-bit
// range) is another program's doing. It is read as absent, so that one stray row does not
// cost every other setting; its key goes to `foreign`.
std::optional<Problem> LoadValues(sqlite3* db, ValueTable& values, std::vector<std::string>& foreign) {
  Stmt stmt;
  if (auto problem = Prepare(db, "SELECT key, type, value FROM prefs", stmt)) return problem;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    std::string key = ColumnText(stmt.get(), 0);
    const std::string type = ColumnText(stmt.get(), 1);
    const int valueType = sqlite3_column_type(stmt.get(), 2);
    if (type == kIntType && valueType == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(stmt.get(), 2);
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        values.emplace(std::move(key), static_cast<int>(v));
        continue;
      }
    } else if (type == kTextType && valueType == SQLITE_TEXT) {
      values.emplace(std::move(key), ColumnText(stmt.get(), 2));
      continue;
    }
    foreign.push_back(std::move(key));
  }
  if (rc != SQLITE_DONE) return ProblemOf(db, rc);
  return std::nullopt;
}

struct Connected {
  Db db;
  Stmt upsert;
  ValueTable values;
  std::vector<std::string> foreign;  // keys of rows read as absent
};

std::variant<Connected, Problem> Connect(const std::string& name) {
  Connected c;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  c.db.reset(raw);
  if (rc != SQLITE_OK) return ProblemOf(raw, rc);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  if (auto problem = CheckIntegrity(raw)) return *problem;
  // A rollback journal with EXTRA syncing: the commit is the journal's deletion, and EXTRA
  // also syncs the folder after it, so a committed Save survives a power cut, not only a
  // killed process. The mode is set each time because WAL, once set, sticks to the file.
  if (auto problem = Exec(raw, "PRAGMA journal_mode = DELETE")) return *problem;
  if (auto problem = Exec(raw, "PRAGMA synchronous = EXTRA")) return *problem;
  if (auto problem = CheckOrCreateSchema(raw)) return *problem;
  if (auto problem = LoadValues(raw, c.values, c.foreign)) return *problem;
  if (auto problem = Prepare(raw,
                             "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
                             " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                             c.upsert)) {
    return *problem;
  }
  return c;
}

bool IsInUse(const Problem& problem) {
  const int primary = problem.code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A full disk or a failing device says nothing about the file's contents: it stays where it is.
bool IsStorageFault(const Problem& problem) {
  const int primary = problem.code & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

bool PathExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path out = path;
  out += suffix;
  return out;
}

constexpr std::string_view kSideFiles[] = {"-journal", "-wal", "-shm"};

// prefs.sqlite -> prefs.sqlite.corrupt-20250101-093000, with -1, -2 ... after it when a file
// moved aside earlier (in the same second) already has that name.
fs::path MovedAsideName(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.filename().string() + ".corrupt-" + stamp;
  fs::path candidate = file.parent_path() / base;
  for (int n = 1;; ++n) {
    bool taken = PathExists(candidate);
    for (auto suffix : kSideFiles) taken = taken || PathExists(WithSuffix(candidate, suffix));
    if (!taken) return candidate;
    candidate = file.parent_path() / (base + "-" + std::to_string(n));
  }
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// Rows the game cannot read stay in the file (the game's own later write of such a key
// replaces its row); the first time, a copy of the whole file is kept for a person to look at.
void ReportForeignRows(const fs::path& file, const std::vector<std::string>& keys, Logger& log) {
  if (keys.empty()) return;
  const fs::path copy = WithSuffix(file, ".foreign-rows");
  std::string where;
  std::error_code ec;
  if (PathExists(copy)) {
    where = "an earlier copy of the store is at " + Quoted(copy);
  } else if (fs::copy_file(file, copy, ec); !ec) {
    where = "copied the store to " + Quoted(copy) + " for inspection";
  } else {
    where = "could not copy the store to " + Quoted(copy) + " (" + ec.message() + ")";
  }
  for (const auto& key : keys) {
    log.Warning("Preferences store " + Quoted(file) + ": key \"" + key +
                "\" holds a value of an unknown kind and is read as absent; " + where);
  }
}

}  // namespace

SqlitePreferences::SqlitePreferences(Logger& log, std::string location, bool inMemory, Db db,
                                     Stmt upsert, ValueTable values)
    : log_(log),
      location_(std::move(location)),
      inMemory_(inMemory),
      db_(std::move(db)),
      upsert_(std::move(upsert)),
      values_(std::move(values)) {}

SqlitePreferences::~SqlitePreferences() {
  // The statement has to go before its connection.
  upsert_.reset();
  db_.reset();
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::OpenInMemory(Logger& log) {
  auto result = Connect(":memory:");
  if (auto* c = std::get_if<Connected>(&result)) {
    return std::unique_ptr<SqlitePreferences>(new SqlitePreferences(
        log, ":memory:", true, std::move(c->db), std::move(c->upsert), std::move(c->values)));
  }
  // Only running out of memory gets here; the table alone still serves reads and writes.
  log.Error("Cannot create an in-memory preferences database: " + std::get<Problem>(result).reason);
  return std::unique_ptr<SqlitePreferences>(new SqlitePreferences(log, ":memory:", true, {}, {}, {}));
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const fs::path& file, Logger& log) {
  const std::string name = file.string();
  auto make = [&](Connected& c) {
    return std::unique_ptr<SqlitePreferences>(new SqlitePreferences(
        log, name, false, std::move(c.db), std::move(c.upsert), std::move(c.values)));
  };

  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    log.Error("Cannot create the folder of the preferences store " + Quoted(file) + " (" + ec.message() +
              "); " + kMemoryOnly);
    return OpenInMemory(log);
  }

  const bool existed = PathExists(file);
  auto first = Connect(name);
  if (auto* c = std::get_if<Connected>(&first)) {
    ReportForeignRows(file, c->foreign, log);
    return make(*c);
  }
  const Problem problem = std::get<Problem>(first);

  if (!existed) {
    // The file is ours, made just now, so nothing in it can be corrupt: the store could not be
    // created (a full disk, most often). What the attempt left is removed, not kept as a
    // damaged file.
    for (auto suffix : kSideFiles) fs::remove(WithSuffix(file, suffix), ec);
    fs::remove(file, ec);
    log.Error("Cannot create the preferences store " + Quoted(file) + " (" + problem.reason + "); " + kMemoryOnly);
    return OpenInMemory(log);
  }

  if (IsInUse(problem)) {
    // Another program holds the file; it is probably fine, so it stays where it is.
    log.Error("Preferences store " + Quoted(file) + " is locked by another program (" + problem.reason +
              "); " + kMemoryOnly);
    return OpenInMemory(log);
  }
  if (IsStorageFault(problem)) {
    log.Error("Preferences store " + Quoted(file) + " cannot be used now (" + problem.reason + "); it is left as it is; " +
              kMemoryOnly);
    return OpenInMemory(log);
  }

  const fs::path moved = MovedAsideName(file);
  fs::rename(file, moved, ec);
  if (ec) {
    log.Error("Preferences store " + Quoted(file) + " is unusable (" + problem.reason +
              ") and could not be moved aside to " + Quoted(moved) + " (" + ec.message() + "); " +
              kMemoryOnly);
    return OpenInMemory(log);
  }
  // A journal left beside the bad file belongs with it; beside the new file it would be
  // taken for the new file's own. Best effort: SQLite drops a journal that has no database.
  for (auto suffix : kSideFiles) {
    if (PathExists(WithSuffix(file, suffix))) {
      fs::rename(WithSuffix(file, suffix), WithSuffix(moved, suffix), ec);
    }
  }

  auto fresh = Connect(name);
  if (auto* c = std::get_if<Connected>(&fresh)) {
    log.Error("Preferences store " + Quoted(file) + " was unusable (" + problem.reason + "); moved it to " +
              Quoted(moved) + " and started a new store from defaults");
    return make(*c);
  }
  log.Error("Preferences store " + Quoted(file) + " was unusable (" + problem.reason + "); moved it to " +
            Quoted(moved) + ", but a new store could not be created there (" +
            std::get<Problem>(fresh).reason + "); " + kMemoryOnly);
  return OpenInMemory(log);
}

int SqlitePreferences::GetInt(const std::string& key, int defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* value = std::get_if<int>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

std::string SqlitePreferences::GetString(const std::string& key, const std::string& defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

void SqlitePreferences::SetInt(const std::string& key, int value) { Set(key, value); }

void SqlitePreferences::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void SqlitePreferences::Set(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(key, std::move(value));
  } else {
    if (it->second == value) return;  // nothing to write
    if (it->second.index() != value.index()) {
      // The game never does this; when it happens anyway the last write wins.
      log_.Warning("Preference \"" + key + "\" changes from " +
                   (it->second.index() == 0 ? "an integer to a text" : "a text to an integer"));
    }
    it->second = std::move(value);
  }
  changed_.insert(key);
}

void SqlitePreferences::Save() {
  if (changed_.empty() || db_ == nullptr) return;
  const std::string error = WriteChanged();
  if (!error.empty()) {
    lastSaveError_ = error;
    log_.Error("Could not save preferences to \"" + location_ + "\": " + error +
               " (the changes are kept for the next save)");
    return;
  }
  lastSaveError_.clear();
  changed_.clear();
}

void SqlitePreferences::SaveAtExit() {
  if (lastSaveError_.empty() || changed_.empty() || db_ == nullptr) return;
  const std::string error = WriteChanged();
  if (!error.empty()) {
    log_.Error("Could not save preferences to \"" + location_ + "\" at exit: " + error + " (the unsaved changes are lost)");
    return;
  }
  lastSaveError_.clear();
  changed_.clear();
}

std::string SqlitePreferences::WriteChanged() {
  sqlite3* db = db_.get();
  // IMMEDIATE takes the write lock up front, so a busy file fails here before any work.
  if (auto problem = Exec(db, "BEGIN IMMEDIATE")) return problem->reason;

  std::string error;
  for (const auto& key : changed_) {
    const Value& value = values_.find(key)->second;
    sqlite3_stmt* stmt = upsert_.get();
    sqlite3_reset(stmt);
    bool bound = BindText(stmt, 1, key);
    if (const int* number = std::get_if<int>(&value)) {
      bound = bound && BindText(stmt, 2, kIntType) && sqlite3_bind_int(stmt, 3, *number) == SQLITE_OK;
    } else {
      bound = bound && BindText(stmt, 2, kTextType) && BindText(stmt, 3, std::get<std::string>(value));
    }
    if (!bound || sqlite3_step(stmt) != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      break;
    }
  }
  sqlite3_reset(upsert_.get());
  sqlite3_clear_bindings(upsert_.get());

  if (error.empty()) {
    if (auto problem = Exec(db, "COMMIT")) error = problem->reason;
  }
  // A failed COMMIT can leave the transaction open; close it so the next Save starts clean.
  if (!error.empty() && sqlite3_get_autocommit(db) == 0) Exec(db, "ROLLBACK");
  return error;
}

std::vector<PreferenceEntry> SqlitePreferences::Dump() const {
  std::vector<PreferenceEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) entries.push_back({key, value});
  return entries;
}

}  // namespace engine
