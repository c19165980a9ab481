#include "platform/storage/sqlite_preferences.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cerrno>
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
// stuck lock does not hold up a frame that saves for long.
constexpr int kBusyTimeoutMs = 500;
// At start-up the game waits longer: what it reads then is what it shows, and a lock another
// program holds for a second or two should not cost the session its settings.
constexpr int kOpenBusyTimeoutMs = 3000;

constexpr const char* kKeptInMemory =
    "keeping preferences in memory; every save tries the file again and reports whether it worked";

struct Problem {
  int code = SQLITE_ERROR;  // SQLite's result code; SQLITE_CORRUPT for contents we refuse
  std::string reason;
};

// SQLite's message, with the system's reason when the operating system refused (so that a
// missing permission is named as that, not as "unable to open database file").
Problem ProblemOf(sqlite3* db, int code) {
  Problem problem{code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
  const int primary = code & 0xff;
  const int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
  if (systemError != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_READONLY ||
                           primary == SQLITE_PERM || primary == SQLITE_FULL)) {
    problem.reason += std::string(" (") + std::strerror(systemError) + ")";
  }
  return problem;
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
// Every object of the schema is looked at, not only the tables: our table alongside objects we
// never make (a trigger, a view, an index, another table) is named in `foreignObjects`, so that
// the caller can take the rows out without writing through them. SQLite's own objects
// (sqlite_...) are left to SQLite.
std::optional<Problem> CheckOrCreateSchema(sqlite3* db, std::vector<std::string>& foreignObjects) {
  Stmt stmt;
  if (auto problem = Prepare(db, "PRAGMA user_version", stmt)) return problem;
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return ProblemOf(db, sqlite3_errcode(db));
  const int version = sqlite3_column_int(stmt.get(), 0);

  if (auto problem = Prepare(db,
                             "SELECT type, name, sql FROM sqlite_master"
                             " WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name",
                             stmt)) {
    return problem;
  }
  std::vector<std::string> tables;
  std::vector<std::string> others;
  std::string prefsSql;
  int objects = 0;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    ++objects;
    const std::string type = ColumnText(stmt.get(), 0);
    const std::string name = ColumnText(stmt.get(), 1);
    if (type == "table") {
      tables.push_back(name);
      if (name == "prefs") prefsSql = ColumnText(stmt.get(), 2);
      else others.push_back("table " + name);
    } else {
      others.push_back(type + " " + name);
    }
  }
  if (rc != SQLITE_DONE) return ProblemOf(db, rc);

  if (objects == 0 && version == 0) {
    if (auto problem = Exec(db, "BEGIN")) return problem;
    auto problem = Exec(db, kCreateTable);
    if (!problem) problem = Exec(db, "PRAGMA user_version = 1");
    if (!problem) problem = Exec(db, "COMMIT");
    if (problem) Exec(db, "ROLLBACK");
    return problem;
  }

  const bool hasPrefs = std::find(tables.begin(), tables.end(), "prefs") != tables.end();
  if (!hasPrefs || version != kSchemaVersion) {
    std::string list;
    for (const auto& name : tables) list += (list.empty() ? "" : ", ") + name;
    return Problem{SQLITE_CORRUPT, "unexpected layout: tables [" + list + "], version " +
                                       std::to_string(version)};
  }
  // The same columns can still carry a collation or a check of another program's; only the
  // table as we create it is ours.
  if (prefsSql != kCreateTable) return Problem{SQLITE_CORRUPT, "table prefs is not ours: " + prefsSql};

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
  foreignObjects = std::move(others);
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
  // Objects of the schema we never make; while there are any, nothing is written here.
  std::vector<std::string> foreignObjects;
  bool readOnly = false;  // the system lets us read the file but not write it
};

std::variant<Connected, Problem> Connect(const std::string& name, int busyTimeoutMs) {
  Connected c;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  c.db.reset(raw);
  if (rc != SQLITE_OK) return ProblemOf(raw, rc);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busyTimeoutMs);

  if (auto problem = CheckIntegrity(raw)) return *problem;
  // A rollback journal with EXTRA syncing: the commit is the journal's deletion, and EXTRA
  // also syncs the folder after it, so a committed Save survives a power cut, not only a
  // killed process. The mode is set each time because WAL, once set, sticks to the file.
  if (auto problem = Exec(raw, "PRAGMA journal_mode = DELETE")) return *problem;
  if (auto problem = Exec(raw, "PRAGMA synchronous = EXTRA")) return *problem;
  if (auto problem = CheckOrCreateSchema(raw, c.foreignObjects)) return *problem;
  if (auto problem = LoadValues(raw, c.values, c.foreign)) return *problem;
  c.readOnly = sqlite3_db_readonly(raw, "main") == 1;
  if (!c.foreignObjects.empty()) return c;  // only read from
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

// What the system or another program keeps us from, as opposed to what is wrong with the
// file's contents: a full disk, a failing device, a missing permission, a lock. The file stays
// where it is, untouched; it is probably fine.
bool IsNotTheFilesFault(const Problem& problem) {
  switch (problem.code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_ABORT:
      return true;
    default:
      return false;
  }
}

// Only what is known to be absent counts as absent: a path the system will not tell us about
// (a folder we may not look into) may well be somebody's store.
bool PathExists(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return true;
  return fs::exists(status);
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

// Writes `keys` (every key when null) of `values` in one transaction. IMMEDIATE takes the
// write lock up front, so a busy file fails before any work.
std::optional<Problem> WriteValues(sqlite3* db, sqlite3_stmt* upsert, const ValueTable& values,
                                   const std::set<std::string, std::less<>>* keys) {
  if (auto problem = Exec(db, "BEGIN IMMEDIATE")) return problem;
  std::optional<Problem> problem;
  auto write = [&](const std::string& key, const Value& value) {
    sqlite3_reset(upsert);
    bool bound = BindText(upsert, 1, key);
    if (const int* number = std::get_if<int>(&value)) {
      bound = bound && BindText(upsert, 2, kIntType) && sqlite3_bind_int(upsert, 3, *number) == SQLITE_OK;
    } else {
      bound = bound && BindText(upsert, 2, kTextType) && BindText(upsert, 3, std::get<std::string>(value));
    }
    const int rc = bound ? sqlite3_step(upsert) : SQLITE_MISUSE;
    if (rc != SQLITE_DONE) problem = ProblemOf(db, rc == SQLITE_ROW ? SQLITE_ERROR : sqlite3_errcode(db));
    return !problem;
  };
  if (keys) {
    for (const auto& key : *keys) {
      if (!write(key, values.find(key)->second)) break;
    }
  } else {
    for (const auto& [key, value] : values) {
      if (!write(key, value)) break;
    }
  }
  sqlite3_reset(upsert);
  sqlite3_clear_bindings(upsert);

  if (!problem) problem = Exec(db, "COMMIT");
  // A failed COMMIT can leave the transaction open; close it so the next Save starts clean.
  if (problem && sqlite3_get_autocommit(db) == 0) Exec(db, "ROLLBACK");
  return problem;
}

// A store of ours that also holds objects we never made (a trigger could delete rows on every
// write, a view could stand for anything): its rows are taken into a new store built beside
// it and renamed over it, and the old file is kept, as it was, for a person to look at. A kill
// at any moment leaves either the old file or the complete new one in place.
std::optional<Problem> ReplaceForeignSchema(const fs::path& file, Connected& old, Logger& log) {
  std::string objects;
  for (const auto& name : old.foreignObjects) objects += (objects.empty() ? "" : ", ") + name;
  old.db.reset();

  const fs::path kept = MovedAsideName(file);
  std::error_code ec;
  fs::copy_file(file, kept, ec);
  if (ec) return Problem{SQLITE_CANTOPEN, "it holds objects the game does not make (" + objects +
                                              ") and could not be copied aside (" + ec.message() + ")"};
  const fs::path fresh = WithSuffix(file, ".new");
  for (auto suffix : kSideFiles) fs::remove(WithSuffix(fresh, suffix), ec);
  fs::remove(fresh, ec);
  auto made = Connect(fresh.string(), kBusyTimeoutMs);
  std::optional<Problem> problem;
  if (auto* c = std::get_if<Connected>(&made)) {
    problem = WriteValues(c->db.get(), c->upsert.get(), old.values, nullptr);
    c->upsert.reset();
    c->db.reset();
  } else {
    problem = std::get<Problem>(made);
  }
  if (!problem) {
    fs::rename(fresh, file, ec);
    if (ec) problem = Problem{SQLITE_CANTOPEN, "cannot rename " + Quoted(fresh) + " (" + ec.message() + ")"};
  }
  if (problem) {
    for (auto suffix : kSideFiles) fs::remove(WithSuffix(fresh, suffix), ec);
    fs::remove(fresh, ec);
    fs::remove(kept, ec);
    problem->reason = "it holds objects the game does not make (" + objects +
                      ") and a clean copy could not be made (" + problem->reason + ")";
    return problem;
  }
  log.Error("Preferences store " + Quoted(file) + " held objects the game does not make (" + objects +
            "); its " + std::to_string(old.values.size()) + " values were moved into a clean store, and the old file is kept as " +
            Quoted(kept));
  return std::nullopt;
}

// Opens the store file, making it (and its folder) when there is none, and moving a damaged
// one aside. On failure returns nothing and says why in `failure`, a sentence naming the file;
// the file is then left as it was unless it was damaged.
std::optional<Connected> AttachFile(const fs::path& file, Logger& log, std::string& failure, int busyTimeoutMs) {
  const std::string name = file.string();
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    failure = "Cannot create the folder of the preferences store " + Quoted(file) + " (" + ec.message() + ")";
    return std::nullopt;
  }

  const bool existed = PathExists(file);
  auto first = Connect(name, busyTimeoutMs);
  if (auto* c = std::get_if<Connected>(&first)) {
    if (!c->foreignObjects.empty()) {
      if (auto problem = ReplaceForeignSchema(file, *c, log)) {
        // The rows were read; they are kept in memory while the file is not written.
        failure = "Preferences store " + Quoted(file) + " is not written: " + problem->reason;
        Connected readOnly = std::move(*c);
        readOnly.readOnly = true;
        return readOnly;
      }
      first = Connect(name, busyTimeoutMs);
      if (auto* again = std::get_if<Connected>(&first)) return std::move(*again);
      failure = "Preferences store " + Quoted(file) + " cannot be used now (" + std::get<Problem>(first).reason + ")";
      return std::nullopt;
    }
    if (c->readOnly) {
      const std::string why = access(name.c_str(), W_OK) != 0 ? std::strerror(errno) : std::string("opened read-only");
      failure = "Preferences store " + Quoted(file) + " can be read but not written (" + why + ")";
    }
    ReportForeignRows(file, c->foreign, log);
    return std::move(*c);
  }
  const Problem problem = std::get<Problem>(first);

  if (!existed) {
    // The file is ours, made just now, so nothing in it can be corrupt: the store could not be
    // created (a full disk, most often). What the attempt left is removed, not kept as a
    // damaged file.
    for (auto suffix : kSideFiles) fs::remove(WithSuffix(file, suffix), ec);
    fs::remove(file, ec);
    failure = "Cannot create the preferences store " + Quoted(file) + " (" + problem.reason + ")";
    return std::nullopt;
  }

  // A folder in the file's place is no store of anybody's; anything the system refuses is.
  const bool folderInPlace = fs::is_directory(file, ec);
  if (IsInUse(problem)) {
    failure = "Preferences store " + Quoted(file) + " is locked by another program (" + problem.reason + ")";
    return std::nullopt;
  }
  if (IsNotTheFilesFault(problem) && !folderInPlace) {
    failure = "Preferences store " + Quoted(file) + " cannot be used now (" + problem.reason + "); it is left as it is";
    return std::nullopt;
  }

  const fs::path moved = MovedAsideName(file);
  fs::rename(file, moved, ec);
  if (ec) {
    failure = "Preferences store " + Quoted(file) + " is unusable (" + problem.reason +
              ") and could not be moved aside to " + Quoted(moved) + " (" + ec.message() + ")";
    return std::nullopt;
  }
  // A journal left beside the bad file belongs with it; beside the new file it would be
  // taken for the new file's own. Best effort: SQLite drops a journal that has no database.
  for (auto suffix : kSideFiles) {
    if (PathExists(WithSuffix(file, suffix))) {
      fs::rename(WithSuffix(file, suffix), WithSuffix(moved, suffix), ec);
    }
  }

  auto fresh = Connect(name, busyTimeoutMs);
  if (auto* c = std::get_if<Connected>(&fresh)) {
    log.Error("Preferences store " + Quoted(file) + " was unusable (" + problem.reason + "); moved it to " +
              Quoted(moved) + " and started a new store from defaults");
    return std::move(*c);
  }
  failure = "Preferences store " + Quoted(file) + " was unusable (" + problem.reason + "); moved it to " +
            Quoted(moved) + ", but a new store could not be created there (" + std::get<Problem>(fresh).reason + ")";
  return std::nullopt;
}

}  // namespace

SqlitePreferences::SqlitePreferences(Logger& log, fs::path file, bool inMemory, Db db, Stmt upsert,
                                     ValueTable values)
    : log_(log),
      file_(std::move(file)),
      location_(file_.empty() ? std::string(":memory:") : file_.string()),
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
  auto result = Connect(":memory:", kBusyTimeoutMs);
  if (auto* c = std::get_if<Connected>(&result)) {
    return std::unique_ptr<SqlitePreferences>(
        new SqlitePreferences(log, {}, true, std::move(c->db), std::move(c->upsert), std::move(c->values)));
  }
  // Only running out of memory gets here; the table alone still serves reads and writes.
  log.Error("Cannot create an in-memory preferences database: " + std::get<Problem>(result).reason);
  return std::unique_ptr<SqlitePreferences>(new SqlitePreferences(log, {}, true, {}, {}, {}));
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const fs::path& file, Logger& log) {
  std::string failure;
  auto c = AttachFile(file, log, failure, kOpenBusyTimeoutMs);
  if (c && !c->readOnly) {
    return std::unique_ptr<SqlitePreferences>(
        new SqlitePreferences(log, file, false, std::move(c->db), std::move(c->upsert), std::move(c->values)));
  }
  // Not written now, but every save tries again: a lock goes away, a disk gets room, a
  // permission gets fixed. What could be read is used meanwhile.
  log.Error(failure + "; " + kKeptInMemory);
  return std::unique_ptr<SqlitePreferences>(
      new SqlitePreferences(log, file, true, {}, {}, c ? std::move(c->values) : ValueTable{}));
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

bool SqlitePreferences::Attach(std::string& failure) {
  auto c = AttachFile(file_, log_, failure, kBusyTimeoutMs);
  if (!c) return false;
  // What the file holds counts for every key this run has not changed; the run's own changes
  // win and are what the save writes.
  for (auto& [key, value] : c->values) {
    if (!changed_.contains(key)) values_.insert_or_assign(key, std::move(value));
  }
  if (c->readOnly) return false;
  db_ = std::move(c->db);
  upsert_ = std::move(c->upsert);
  inMemory_ = false;
  return true;
}

std::string SqlitePreferences::TryWrite() {
  std::string failure;
  if (db_ == nullptr) {
    if (file_.empty()) return {};  // a store made to live in memory: nothing to reach
    if (!Attach(failure)) return failure;
  }
  if (auto problem = WriteValues(db_.get(), upsert_.get(), values_, &changed_)) {
    if ((problem->code & 0xff) == SQLITE_READONLY) {
      // The connection stays read-only for good; the next save opens the file afresh.
      upsert_.reset();
      db_.reset();
      inMemory_ = true;
    }
    return problem->reason;
  }
  return {};
}

void SqlitePreferences::Save() {
  if (changed_.empty()) return;
  const std::string error = TryWrite();
  if (!error.empty()) {
    lastSaveError_ = error;
    ++failedSaves_;
    log_.Error("Could not save preferences to \"" + location_ + "\": " + error +
               " (the changes are kept for the next save)");
    return;
  }
  lastSaveError_.clear();
  changed_.clear();
}

void SqlitePreferences::SaveAtExit() {
  if (lastSaveError_.empty() || changed_.empty()) return;
  const std::string error = TryWrite();
  if (!error.empty()) {
    ++failedSaves_;
    log_.Error("Could not save preferences to \"" + location_ + "\" at exit: " + error + " (the unsaved changes are lost)");
    return;
  }
  lastSaveError_.clear();
  changed_.clear();
}

std::vector<PreferenceEntry> SqlitePreferences::Dump() const {
  std::vector<PreferenceEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) entries.push_back({key, value});
  return entries;
}

}  // namespace engine
