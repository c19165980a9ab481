#pragma once
// The log: three levels, any number of sinks (terminal, file, capture).
// Safe to call from any thread; sinks are called under the logger's lock.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error };

const char* LogLevelName(LogLevel level);  // "log", "warning", "error"

struct LogEntry {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Logger {
 public:
  void Log(std::string_view text) { Write(LogLevel::Log, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  void AddSink(std::shared_ptr<LogSink> sink);
  void RemoveSink(const std::shared_ptr<LogSink>& sink);

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<LogSink>> sinks_;
};

// Keeps every line; tests and the driver take them out.
class LogCapture : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override;
  std::vector<LogEntry> Take();                   // everything since the last Take
  std::vector<LogEntry> Entries() const;          // everything kept now
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
};

// Standard error, one line per entry at `least` or above, with the level for warnings and
// errors.
class TerminalSink : public LogSink {
 public:
  explicit TerminalSink(LogLevel least = LogLevel::Log) : least_(least) {}
  void Write(LogLevel level, std::string_view text) override;

 private:
  LogLevel least_;
};

// Appends to a file in the data folder; flushed per line so a crash keeps the tail. A file
// that has reached maxBytes is renamed to the same name with ".1" added (replacing the older
// one there) before the next line, which starts a new file: the log takes at most about twice
// maxBytes of the disk, however long the app runs or however often it starts. A line is never
// split across the two files.
inline constexpr std::uintmax_t kLogFileMaxBytes = 4u << 20;

class FileSink : public LogSink {
 public:
  explicit FileSink(const std::filesystem::path& file, std::uintmax_t maxBytes = kLogFileMaxBytes);
  void Write(LogLevel level, std::string_view text) override;
  bool IsOpen() const { return out_.is_open(); }
  // The name the previous file is kept under.
  static std::filesystem::path OlderFile(const std::filesystem::path& file);

 private:
  void Rotate();

  std::filesystem::path file_;
  std::uintmax_t maxBytes_;
  std::uintmax_t size_ = 0;  // bytes in the file now
  std::ofstream out_;
};

}  // namespace engine
