/*
 * Turns the words of a script line into checked values and shapes values for JSON output. The
 * readers report bad input by throwing CommandError, so a handler that gets a result back can use
 * it without testing it.
 */
#include "driver/command_support.h"

#include <cmath>
#include <stdexcept>

#include "driver/driver.h"
#include "platform/engine/input_limits.h"

namespace driver {

// For example, 0.1 + 0.2 is held as 0.30000000000000004 and comes out as 0.3.
Json TimeJson(double t) { return std::round(t * 1e9) / 1e9; }

Target SplitTarget(const std::string& text) {
  Target t;
  size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size()) {
    throw CommandError("\"" + text + "\" is not CLASS.NAME");
  }
  t.className = text.substr(0, dot);
  size_t start = dot + 1;
  // "A.b.c" gives class A with parts b and c. The bound includes the text's end so that a trailing
  // dot, as in "A.b.", yields an empty part for the check below to refuse.
  while (start <= text.size()) {
    size_t end = text.find('.', start);
    if (end == std::string::npos) end = text.size();
    t.parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (auto& p : t.parts) {
    if (p.empty()) throw CommandError("\"" + text + "\" has an empty part");
  }
  return t;
}

double ParseSeconds(const std::string& text, const char* what) {
  Word w{text, false};
  engine::Value v;
  try {
    v = ParseLiteral(w);
    double d = engine::ValueToDouble(v);
    // This message is never seen: the catch below replaces it.
    if (!std::isfinite(d) || d < 0) throw std::runtime_error("negative");
    return d;
  } catch (const std::exception&) {
    throw CommandError(std::string(what) + " must be a number of seconds, not " + engine::Quote(text));
  }
}

size_t Choice(const Command& c, size_t index, const char* what, std::initializer_list<const char*> words) {
  const std::string& given = c.Arg(index, what);
  size_t i = 0;
  std::string list;
  for (const char* w : words) {
    if (given == w) return i;
    list += (i ? ", " : "") + std::string(w);
    ++i;
  }
  throw CommandError(std::string(what) + " must be one of " + list + ", not \"" + given + "\"");
}

Json Optional(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace driver
