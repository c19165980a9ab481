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
  for (auto& sink : sinks_) sink->Write(level, text);
}

void Logger::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

void Logger::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(mutex_);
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

FileSink::FileSink(const std::filesystem::path& file) : out_(file, std::ios::app) {}

void FileSink::Write(LogLevel level, std::string_view text) {
  if (!out_.is_open()) return;
  out_ << LogLevelName(level) << ": " << text << '\n';
  out_.flush();
}

}  // namespace engine
