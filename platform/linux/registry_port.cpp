#include "platform/linux/registry_port.h"

#include <glib.h>
#include <sqlite3.h>

#include <cstdio>
#include <optional>

#include "core/system/registry_names.h"

namespace lumarin {

namespace {

// Keys by their compared path: every part in its compared form, joined by '\'. The parent of a
// key right below the root is ''. A key's values go with it.
constexpr int kSchemaVersion = 1;
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS registry_keys(
  path TEXT PRIMARY KEY,
  parent TEXT NOT NULL,
  name TEXT NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS registry_keys_by_parent ON registry_keys(parent);
CREATE TABLE IF NOT EXISTS registry_values(
  key TEXT NOT NULL REFERENCES registry_keys(path) ON DELETE CASCADE,
  name TEXT NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY(key, name)
) WITHOUT ROWID;
PRAGMA user_version = 1;
)sql";

char32_t systemUpperCase(char32_t c) { return g_unichar_toupper(static_cast<gunichar>(c)); }

std::string comparedName(std::string_view name) { return registryComparedName(name, systemUpperCase); }

// A key path in its compared form, part by part; nullopt when it names no key that could exist.
std::optional<std::vector<std::string>> comparedParts(std::string_view key) {
  std::optional<std::vector<std::string>> parts = registryKeyParts(key);
  if (parts)
    for (std::string& part : *parts) part = comparedName(part);
  return parts;
}

std::string joined(const std::vector<std::string>& parts, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) path += '\\';
    path += parts[i];
  }
  return path;
}

std::optional<std::string> comparedPath(std::string_view key) {
  std::optional<std::vector<std::string>> parts = comparedParts(key);
  if (!parts) return std::nullopt;
  return joined(*parts, parts->size());
}

// One prepared statement, finalised when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) statement_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& text(int index, std::string_view value) {
    if (statement_) sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& blob(int index, std::string_view value) {
    if (statement_) sqlite3_bind_blob(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
  bool run() { return step() == SQLITE_DONE; }
  sqlite3_stmt* handle() const { return statement_; }
  std::string column(int index) const {
    const void* data = sqlite3_column_blob(statement_, index);
    const int size = sqlite3_column_bytes(statement_, index);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// An immediate transaction (the write lock taken at once, so two copies never deadlock on an
// upgrade); rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db), open_(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {}
  ~Transaction() {
    if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  explicit operator bool() const { return open_; }
  bool commit() {
    if (!open_ || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    open_ = false;
    return true;
  }

 private:
  sqlite3* db_;
  bool open_;
};

bool keyRowExists(sqlite3* db, const std::string& path) {
  return Statement(db, "SELECT 1 FROM registry_keys WHERE path = ?1").text(1, path).step() == SQLITE_ROW;
}

}  // namespace

LinuxRegistryPort::LinuxRegistryPort(std::string storePath) : path_(std::move(storePath)) {}

LinuxRegistryPort::~LinuxRegistryPort() { sqlite3_close_v2(db_); }

sqlite3* LinuxRegistryPort::store() {
  if (db_) return db_;
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  bool ok = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A crash or a kill loses at most the transaction in flight; FULL also keeps every commit
    // through a power loss.
    ok = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;",
                      nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  if (ok) {
    Transaction transaction(db);
    Statement version(db, "PRAGMA user_version");
    const int found = version.step() == SQLITE_ROW ? sqlite3_column_int(version.handle(), 0) : -1;
    // A store of a later format is left alone.
    ok = transaction && (found == kSchemaVersion ||
                         (found == 0 && sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK));
    ok = ok && transaction.commit();
  }
  if (!ok) {
    // Told once; every call tries again.
    if (!reported_)
      std::fprintf(stderr, "lumarin: the registry store %s cannot be used: %s\n", path_.c_str(),
                   !db ? "out of memory" : sqlite3_errcode(db) == SQLITE_OK ? "written by a later version" : sqlite3_errmsg(db));
    reported_ = true;
    sqlite3_close_v2(db);
    return nullptr;
  }
  db_ = db;
  return db_;
}

RegistryPort::WriteOutcome LinuxRegistryPort::writeString(std::string_view key, std::string_view name,
                                                          std::string_view value) {
  std::optional<std::vector<std::string>> compared = comparedParts(key);
  std::optional<std::vector<std::string>> spelled = registryKeyParts(key);
  sqlite3* db = compared ? store() : nullptr;
  if (!db) return WriteOutcome::KeyUnavailable;
  Transaction transaction(db);
  if (!transaction) return WriteOutcome::KeyUnavailable;
  // The key and each missing parent, spelled as this call spells them.
  for (std::size_t depth = 1; depth <= compared->size(); ++depth) {
    Statement insert(db, "INSERT OR IGNORE INTO registry_keys(path, parent, name) VALUES(?1, ?2, ?3)");
    if (!insert.text(1, joined(*compared, depth)).text(2, joined(*compared, depth - 1)).text(3, (*spelled)[depth - 1]).run())
      return WriteOutcome::KeyUnavailable;
  }
  Statement upsert(db,
                   "INSERT INTO registry_values(key, name, data) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key, name) DO UPDATE SET data = excluded.data");
  if (!upsert.text(1, joined(*compared, compared->size())).text(2, comparedName(name)).blob(3, value).run())
    return WriteOutcome::KeyUnavailable;
  return transaction.commit() ? WriteOutcome::Written : WriteOutcome::KeyUnavailable;
}

RegistryPort::ReadResult LinuxRegistryPort::readValue(std::string_view key, std::string_view name) {
  std::optional<std::string> path = comparedPath(key);
  sqlite3* db = path ? store() : nullptr;
  if (!db) return {ReadStatus::KeyUnavailable, {}};
  // One statement: the key and its value are read in one snapshot.
  Statement read(db,
                 "SELECT v.data FROM registry_keys k LEFT JOIN registry_values v ON v.key = k.path AND v.name = ?2 "
                 "WHERE k.path = ?1");
  if (read.text(1, *path).text(2, comparedName(name)).step() != SQLITE_ROW) return {ReadStatus::KeyUnavailable, {}};
  if (sqlite3_column_type(read.handle(), 0) == SQLITE_NULL) return {ReadStatus::NoValue, {}};
  std::string data = read.column(0);
  if (data.empty()) return {ReadStatus::Empty, {}};
  return {ReadStatus::Text, std::move(data)};
}

bool LinuxRegistryPort::valueExists(std::string_view key, std::string_view name) {
  std::optional<std::string> path = comparedPath(key);
  sqlite3* db = path ? store() : nullptr;
  return db && Statement(db, "SELECT 1 FROM registry_values WHERE key = ?1 AND name = ?2")
                       .text(1, *path)
                       .text(2, comparedName(name))
                       .step() == SQLITE_ROW;
}

bool LinuxRegistryPort::deleteValue(std::string_view key, std::string_view name) {
  std::optional<std::string> path = comparedPath(key);
  sqlite3* db = path ? store() : nullptr;
  return db && Statement(db, "DELETE FROM registry_values WHERE key = ?1 AND name = ?2")
                       .text(1, *path)
                       .text(2, comparedName(name))
                       .run() &&
         sqlite3_changes(db) == 1;
}

bool LinuxRegistryPort::keyExists(std::string_view key) {
  std::optional<std::string> path = comparedPath(key);
  sqlite3* db = path ? store() : nullptr;
  return db && keyRowExists(db, *path);
}

std::vector<std::string> LinuxRegistryPort::subKeyNames(std::string_view key) {
  std::vector<std::string> names;
  std::optional<std::string> path = comparedPath(key);
  sqlite3* db = path ? store() : nullptr;
  if (!db) return names;
  Statement list(db, "SELECT name FROM registry_keys WHERE parent = ?1 ORDER BY path");
  list.text(1, *path);
  while (list.step() == SQLITE_ROW) names.push_back(list.column(0));
  return names;
}

bool LinuxRegistryPort::deleteEmptyKey(std::string_view key) {
  std::optional<std::string> path = comparedPath(key);
  sqlite3* db = path ? store() : nullptr;
  // One statement, so the key and its values go together; a key that gained a sub-key stays.
  return db && Statement(db, "DELETE FROM registry_keys WHERE path = ?1 AND NOT EXISTS "
                             "(SELECT 1 FROM registry_keys WHERE parent = ?1)")
                       .text(1, *path)
                       .run() &&
         sqlite3_changes(db) == 1;
}

}  // namespace lumarin
