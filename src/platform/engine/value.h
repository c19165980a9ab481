#pragma once
// A dynamically typed value: what registered fields and operations exchange with the
// scene loader, control bindings, delayed calls and the automation driver.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {

struct Value;
using ValueList = std::vector<Value>;
struct Binding;
using BindingPtr = std::shared_ptr<const Binding>;

struct Value {
  using Variant = std::variant<std::monostate, bool, int, double, std::string, Vec2, Vec3, Color,
                               Ref<Object>, AssetPtr, ValueList, BindingPtr>;
  Variant v;

  Value() = default;
  Value(bool b) : v(b) {}  // NOLINT: values convert implicitly, like the literals they hold
  Value(int i) : v(i) {}   // NOLINT
  Value(float f) : v(static_cast<double>(f)) {}  // NOLINT
  Value(double d) : v(d) {}                      // NOLINT
  Value(std::string s) : v(std::move(s)) {}      // NOLINT
  Value(const char* s) : v(std::string(s)) {}    // NOLINT
  Value(Vec2 x) : v(x) {}                        // NOLINT
  Value(Vec3 x) : v(x) {}                        // NOLINT
  Value(Color x) : v(x) {}                       // NOLINT
  Value(Ref<Object> r) : v(std::move(r)) {}      // NOLINT
  Value(AssetPtr a) : v(std::move(a)) {}         // NOLINT
  Value(ValueList l) : v(std::move(l)) {}        // NOLINT
  Value(BindingPtr b) : v(std::move(b)) {}       // NOLINT

  bool IsNone() const { return std::holds_alternative<std::monostate>(v); }
  template <class T>
  bool Is() const { return std::holds_alternative<T>(v); }
  template <class T>
  const T* TryGet() const { return std::get_if<T>(&v); }
};

// A value of the wrong kind for where it is going.
struct TypeError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// What a field holds, for the scene loader (which must know whether a text names an
// asset, or a path names an object or one of its components) and for error messages.
struct TypeDesc {
  enum class Kind { Bool, Int, Float, Text, Vec2, Vec3, Color, Object, Component, Asset, List, Binding };
  Kind kind = Kind::Int;
  // Component and Asset: tells whether an object is of the wanted class.
  std::function<bool(const Object*)> accepts;
  std::function<bool(const Asset*)> acceptsAsset;
  std::function<std::string()> typeName;  // registered class name or asset kind, for messages
  std::shared_ptr<const TypeDesc> element;  // List

  std::string Describe() const;
};

const char* ValueKindName(const Value& value);

// Numeric conversions used by bindings and the driver: an int goes where a float is
// expected; a float goes where an int is expected only when it is a whole number.
int ValueToInt(const Value& value);
double ValueToDouble(const Value& value);
// A number for a float: a finite one beyond float's range is refused (TypeError); it would
// otherwise turn into an infinity that prints as null and poisons whatever it reaches.
float ValueToFloat(const Value& value);
bool ValueToBool(const Value& value);
const std::string& ValueToText(const Value& value);

}  // namespace engine
