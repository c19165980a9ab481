#pragma once
// How the driver shows engine values as JSON, walks into them by name, and turns script
// words into values.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver/script.h"
#include "platform/engine/registry.h"
#include "platform/engine/value.h"

namespace engine {
class Engine;
class GameObject;
class Component;
}  // namespace engine

namespace driver {

using Json = nlohmann::ordered_json;

// A number as a person reads it: values held as floats print in their shortest float form.
Json Number(double d);
Json ToJson(const engine::Value& value);
Json ObjectSummary(const engine::GameObject& object);      // {"name", "path", "activeSelf", "activeInHierarchy"}
Json ComponentValue(const engine::Component& component);   // its summary fields, or its object's summary
Json ComponentFields(const engine::Component& component);  // every registered field

// One step into a value: a field of a component, a part of an object, an index of a list.
engine::Value Navigate(const engine::Value& from, std::string_view part);
// Walks the first `count` parts; ".pixel.X.Y" reads a texture's pixel (as uploaded).
engine::Value NavigatePath(const engine::Value& from, const std::vector<std::string>& parts, size_t count);
// Writes `part` of `container` as `set` does.
void Assign(engine::Engine& engine, const engine::Value& container, std::string_view part, const engine::Value& literal);

// true, false, null, an integer, a decimal number, a double-quoted text or a [..] JSON array.
engine::Value ParseLiteral(const Word& word);
// A literal made fit for a field: paths become objects or components, names become assets.
engine::Value ConvertForField(engine::Engine& engine, const engine::Value& literal, const engine::TypeDesc& type);

}  // namespace driver
