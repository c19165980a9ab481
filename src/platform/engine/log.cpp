#include "platform/engine/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "log";
}

void Logger::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  // The lock is held during the calls, so a sink must not log through the same logger: the mutex
  // is not recursive.
  for (auto& sink : sinks_) sink->Write(level, text);
}

void Logger::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

void Logger::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(mutex_);
  // Removes every entry for this sink, even if it was added twice.
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void LogCapture::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  entries_.push_back({level, std::string(text)});
}

std::vector<LogEntry> LogCapture::Take() {
  std::lock_guard lock(mutex_);
  std::vector<LogEntry> out;
  out.swap(entries_);
  return out;
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  // The whole text must match, not a part of it.
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [&](const LogEntry& e) { return e.level == level; }));
}

void TerminalSink::Write(LogLevel level, std::string_view text) {
  if (level < least_) return;
  if (level == LogLevel::Log) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  } else {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
  }
}

FileSink::FileSink(const std::filesystem::path& file, std::uintmax_t maxBytes)
    : file_(file), maxBytes_(maxBytes), out_(file, std::ios::app) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file_, ec);
  size_ = ec ? 0 : size;
}

std::filesystem::path FileSink::OlderFile(const std::filesystem::path& file) {
  std::filesystem::path older = file;
  older += ".1";
  return older;
}

void FileSink::Rotate() {
  out_.close();
  std::error_code ec;
  std::filesystem::rename(file_, OlderFile(file_), ec);
  // When the rename fails the file is started over instead: the cap holds either way.
  out_.open(file_, std::ios::trunc);
  size_ = 0;
}

void FileSink::Write(LogLevel level, std::string_view text) {
  if (!out_.is_open()) return;
  const char* name = LogLevelName(level);
  const std::uintmax_t bytes = std::char_traits<char>::length(name) + 2 + text.size() + 1;
  if (size_ > 0 && size_ + bytes > maxBytes_) {
    Rotate();
    if (!out_.is_open()) return;
  }
  out_ << name << ": " << text << '\n';
  out_.flush();
  size_ += bytes;
}

}  // namespace engine
