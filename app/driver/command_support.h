#pragma once
// Argument readers and output forms shared by the driver's command groups.

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "driver/values.h"

namespace driver {

// The most frames one command may run (frames, wait, until-scene): far more than any script
// needs, few enough that a command always ends.
inline constexpr int kMaxCommandFrames = 1000000;

// Game time as printed: rounded to a nanosecond so that summed frame durations read cleanly.
Json TimeJson(double t);

// A non-negative, finite number of seconds; a CommandError naming `what` otherwise.
double ParseSeconds(const std::string& text, const char* what);

// CLASS.FIELD.PART... as a class name and the parts after it.
struct Target {
  std::string className;
  std::vector<std::string> parts;  // field, then parts inside it
};
Target SplitTarget(const std::string& text);

struct Command;
// Which of the words argument `index` is; a CommandError listing them otherwise.
size_t Choice(const Command& c, size_t index, const char* what, std::initializer_list<const char*> words);

// A text, or null when there is none.
Json Optional(const std::optional<std::string>& text);

}  // namespace driver
