/*
 * Names value kinds for messages and converts a Value to a plain type, throwing TypeError when the
 * held kind does not fit. Integers and numbers convert into each other within limits; booleans and
 * texts are accepted only as themselves.
 */
#include "platform/engine/value.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

const char* ValueKindName(const Value& value) {
  // The cases are positions in Value::Variant, so inserting or reordering alternatives there means
  // renumbering here.
  switch (value.v.index()) {
    case 0: return "nothing";
    case 1: return "a boolean";
    case 2: return "an integer";
    case 3: return "a number";
    case 4: return "a text";
    case 5: return "a 2D vector";
    case 6: return "a 3D vector";
    case 7: return "a colour";
    case 8: return "an object";
    case 9: return "an asset";
    case 10: return "a list";
    case 11: return "a binding";
  }
  return "a value";
}

// Lists describe their element recursively, as in "a list of a number". Without a typeName or an
// element, a general word stands in.
std::string TypeDesc::Describe() const {
  switch (kind) {
    case Kind::Bool: return "a boolean";
    case Kind::Int: return "an integer";
    case Kind::Float: return "a number";
    case Kind::Text: return "a text";
    case Kind::Vec2: return "a 2D vector";
    case Kind::Vec3: return "a 3D vector";
    case Kind::Color: return "a colour";
    case Kind::Object: return "an object";
    case Kind::Component: return "a " + (typeName ? typeName() : std::string("component")) + " component";
    case Kind::Asset: return "a " + (typeName ? typeName() : std::string("asset")) + " asset";
    case Kind::List: return "a list of " + (element ? element->Describe() : std::string("values"));
    case Kind::Binding: return "a binding {\"target\", \"class\", \"op\", \"arg\"}";
  }
  return "a value";
}

int ValueToInt(const Value& value) {
  if (const int* i = value.TryGet<int>()) return *i;
  if (const double* d = value.TryGet<double>()) {
    // 3.0 becomes 3 and 3.5 is refused. NaN fails the first comparison because it never equals
    // itself, and infinity fails the range test. The range must be tested before the cast, which
    // is undefined for a number that does not fit.
    if (std::floor(*d) == *d && *d >= std::numeric_limits<int>::min() && *d <= std::numeric_limits<int>::max()) {
      return static_cast<int>(*d);
    }
  }
  throw TypeError(std::string("expected an integer, got ") + ValueKindName(value));
}

double ValueToDouble(const Value& value) {
  if (const double* d = value.TryGet<double>()) return *d;
  if (const int* i = value.TryGet<int>()) return *i;
  throw TypeError(std::string("expected a number, got ") + ValueKindName(value));
}

float ValueToFloat(const Value& value) {
  const double d = ValueToDouble(value);
  // A value that is already NaN or infinite stays so (fields with setters clamp those); only
  // a finite number that narrowing would make infinite is refused.
  if (std::isfinite(d) && std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    throw TypeError(std::string("the number ") + text + " is out of range");
  }
  return static_cast<float>(d);
}

bool ValueToBool(const Value& value) {
  if (const bool* b = value.TryGet<bool>()) return *b;
  throw TypeError(std::string("expected a boolean, got ") + ValueKindName(value));
}

// Returns a reference into the given value, not a copy, so it must not outlive that value or a
// change to it.
const std::string& ValueToText(const Value& value) {
  if (const std::string* s = value.TryGet<std::string>()) return *s;
  throw TypeError(std::string("expected a text, got ") + ValueKindName(value));
}

}  // namespace engine
