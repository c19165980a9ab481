#pragma once
// Limits on data that comes from outside the code (scene files, prefabs, clips, controllers,
// settings, language files, driver scripts, host messages): how big a file may be, how deep
// its JSON may nest, and how much of it an error message may quote.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deep enough for any real file, shallow enough that every recursive walk of a parsed
// document (building objects, merging, printing) stays far from the stack's end.
inline constexpr int kMaxJsonDepth = 200;
// Data files of the game (scenes, prefabs, clips, controllers) and settings files.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;
// What an error message quotes of its input, at most.
inline constexpr std::size_t kMaxQuotedBytes = 200;

// A file or text that breaks one of the limits, or a file that cannot be read. The message
// says what is wrong, for the file's name to go before: "not a regular file".
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole of a regular file of at most maxBytes. Anything else (a folder, a device such as
// /dev/zero, a pipe, a larger file) is refused before more than maxBytes + 1 bytes are read.
std::string ReadInputFile(const std::filesystem::path& file, std::size_t maxBytes = kMaxDataFileBytes);
// The same, with `checkOpened` called on the open descriptor before anything is read (it
// throws InputError to refuse the file).
std::string ReadInputFile(const std::filesystem::path& file, std::size_t maxBytes,
                          const std::function<void(int fd)>& checkOpened);

// Throws InputError when arrays and objects nest deeper than maxDepth. Looks only at the
// brackets outside strings and recurses into nothing, so it is safe on any text.
void CheckJsonDepth(std::string_view text, int maxDepth = kMaxJsonDepth);
// The byte offset of the first bracket that nests deeper than maxDepth; none when none does.
std::optional<std::size_t> JsonTooDeepAt(std::string_view text, int maxDepth = kMaxJsonDepth);

// Parses JSON after CheckJsonDepth. Throws InputError for too deep a text ("nested deeper
// than ...") and for bad JSON ("not valid JSON: ...", the parser's message shortened); a
// number too large for a double is named with the key read last before it.
nlohmann::json ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

// At most maxBytes of text, cut at a character boundary, with "..." and the full size added
// when anything was cut.
std::string Excerpt(std::string_view text, std::size_t maxBytes = kMaxQuotedBytes);
// A JSON value as written, shortened the same way (for "expected ..., got ..." messages).
std::string ExcerptJson(const nlohmann::json& value, std::size_t maxBytes = kMaxQuotedBytes);
// Excerpt in double quotes: "name".
std::string Quote(std::string_view text, std::size_t maxBytes = kMaxQuotedBytes);

}  // namespace engine
