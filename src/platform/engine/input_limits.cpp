#include "platform/engine/input_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Closes the descriptor on every path out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string ReadInputFile(const std::filesystem::path& file, std::size_t maxBytes) { return ReadInputFile(file, maxBytes, {}); }

std::string ReadInputFile(const std::filesystem::path& file, std::size_t maxBytes,
                          const std::function<void(int fd)>& checkOpened) {
  // O_NONBLOCK so that opening a pipe with no writer cannot hang; the type is checked on
  // the open descriptor, so what is read is what was checked.
  Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) throw InputError(std::string("cannot be opened (") + std::strerror(errno) + ")");
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) throw InputError(std::string("cannot be read (") + std::strerror(errno) + ")");
  if (!S_ISREG(info.st_mode)) throw InputError("not a regular file");
  if (checkOpened) checkOpened(in.fd);
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    throw InputError("larger than the limit of " + std::to_string(maxBytes) + " bytes");
  }
  std::string text;
  text.resize(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  // The file may grow while it is read; one byte past the limit is enough to know.
  while (true) {
    if (got == text.size()) {
      if (text.size() > maxBytes) throw InputError("larger than the limit of " + std::to_string(maxBytes) + " bytes");
      text.resize(text.size() + 4096);
    }
    const ssize_t n = ::read(in.fd, text.data() + got, text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw InputError(std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxBytes) throw InputError("larger than the limit of " + std::to_string(maxBytes) + " bytes");
  text.resize(got);
  return text;
}

std::optional<std::size_t> JsonTooDeepAt(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;  // unbalanced brackets are the parser's to report
    }
  }
  return std::nullopt;
}

void CheckJsonDepth(std::string_view text, int maxDepth) {
  if (std::optional<std::size_t> at = JsonTooDeepAt(text, maxDepth)) {
    throw InputError("nested deeper than " + std::to_string(maxDepth) + " levels (at byte " + std::to_string(*at) + ")");
  }
}

nlohmann::json ParseJson(std::string_view text, int maxDepth) {
  CheckJsonDepth(text, maxDepth);
  // The last key read, so that a number the parser refuses (one too large for a double) is
  // named by its field.
  std::string lastKey;
  bool anyKey = false;
  auto noteKey = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::key) {
      lastKey = parsed.get<std::string>();
      anyKey = true;
    }
    return true;
  };
  try {
    return nlohmann::json::parse(text, noteKey);
  } catch (const nlohmann::json::parse_error& e) {
    throw InputError("not valid JSON: " + Excerpt(e.what(), 2 * kMaxQuotedBytes));
  } catch (const nlohmann::json::exception& e) {
    throw InputError((anyKey ? "field " + Quote(lastKey) + ": " : std::string()) + Excerpt(e.what(), 2 * kMaxQuotedBytes));
  }
}

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t cut = maxBytes;
  // Back off continuation bytes so that a UTF-8 character is never split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string ExcerptJson(const nlohmann::json& value, std::size_t maxBytes) {
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    if (s.size() > maxBytes) return Quote(s, maxBytes);
  }
  return Excerpt(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), maxBytes);
}

std::string Quote(std::string_view text, std::size_t maxBytes) { return "\"" + Excerpt(text, maxBytes) + "\""; }

}  // namespace engine
