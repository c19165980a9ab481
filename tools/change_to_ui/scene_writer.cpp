/*
 * Turns live engine objects into scene-file text that the loader can read back. Writer walks down
 * from the top-level objects: Object recurses into children and passes components to
 * ComponentEntry, whose field values go through Field. References and bindings become paths, and
 * PathOf looks each one up again before it is written, so that it names the intended object. What
 * cannot be expressed throws SceneWriteError, while a binding without a target only adds to the
 * caller's warnings. Format then lays the finished document out as text.
 */
#include "scene_writer.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>

#include "platform/engine/binding.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace authoring {

namespace {

using json = nlohmann::ordered_json;
using engine::ClassInfo;
using engine::Component;
using engine::FieldInfo;
using engine::GameObject;
using engine::TypeDesc;
using engine::Value;

using engine::SplitPath;

// Searches depth first and backtracks. For "A/B" with two objects named A, only the second having
// a child B, the first is entered, yields null, and the loop goes on to the second. A dead object
// hides everything below it. `i` must be a valid index into `parts`.
const GameObject* Match(const std::vector<const GameObject*>& level, const std::vector<std::string_view>& parts,
                        size_t i) {
  for (const GameObject* o : level) {
    if (!o->IsAlive() || o->name() != parts[i]) continue;
    if (i + 1 == parts.size()) return o;
    std::vector<const GameObject*> children;
    for (auto& c : o->children()) children.push_back(c.get());
    if (const GameObject* found = Match(children, parts, i + 1)) return found;
  }
  return nullptr;
}

// Holds references to the caller's two vectors, so it must not outlive them.
class Writer {
 public:
  Writer(const std::vector<const GameObject*>& roots, std::vector<std::string>& warnings)
      : roots_(roots), warnings_(warnings) {}

  json Scene() {
    json objects = json::array();
    for (const GameObject* root : roots_) objects.push_back(Object(*root));
    json doc;
    doc["objects"] = std::move(objects);
    return doc;
  }

 private:
  // The noreturn mark lets functions that return a value, such as Field, end in a call to this.
  [[noreturn]] static void Fail(const std::string& where, const std::string& message) {
    throw SceneWriteError(where + ": " + message);
  }

  // Floats come out as the shortest text that reads back as the same float ("0.78", not
  // "0.7799999713897705"), whole ones without a fraction; a value that a float cannot hold
  // exactly keeps a double's precision. The loader takes any number where a float goes.
  static json Number(double d, const std::string& where) {
    // JSON has no NaN or infinity, and the library would print them as null, losing the value
    // silently.
    if (!std::isfinite(d)) Fail(where, "a scene file cannot hold the number " + std::to_string(d));
    // The 1e15 bound keeps the cast inside int64_t and within the range where a double holds every
    // whole number exactly. Negative zero goes on to the float path because an integer would drop
    // its sign.
    if (d == std::trunc(d) && std::fabs(d) < 1e15 && !(d == 0 && std::signbit(d))) return static_cast<int64_t>(d);
    const float f = static_cast<float>(d);
    if (static_cast<double>(f) != d) return d;
    char text[32];
    // Without a precision, to_chars gives the shortest digits that identify the float. Parsing
    // them as a double gives a number that prints with those same digits: 0.78f becomes "0.78",
    // then the double 0.78. The text has no terminating zero, hence the string built from its end.
    auto end = std::to_chars(text, text + sizeof text, f).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
  }

  static json Numbers(std::initializer_list<float> values, const std::string& where) {
    json out = json::array();
    for (float v : values) out.push_back(Number(v, where));
    return out;
  }

  json Object(const GameObject& o) {
    // Used only to label errors; in the file, nesting says where an object belongs.
    const std::string path = o.Path();
    // An ordered_json keeps keys in the order they are set, so the assignments below fix the order
    // in the file.
    json j;
    j["name"] = o.name();
    j["active"] = o.activeSelf();
    const engine::Transform& t = o.transform();
    const engine::Vec3 local = t.localPosition();
    if (t.isRect()) {
      const engine::RectLayout& r = t.rect();
      json rect;
      rect["anchorMin"] = Numbers({r.anchorMin.x, r.anchorMin.y}, path + ": rect");
      rect["anchorMax"] = Numbers({r.anchorMax.x, r.anchorMax.y}, path + ": rect");
      rect["anchoredPosition"] = Numbers({r.anchoredPosition.x, r.anchoredPosition.y}, path + ": rect");
      rect["sizeDelta"] = Numbers({r.sizeDelta.x, r.sizeDelta.y}, path + ": rect");
      rect["pivot"] = Numbers({r.pivot.x, r.pivot.y}, path + ": rect");
      j["rect"] = std::move(rect);
      // The loader applies "position" after "rect", to an object not yet under its parent,
      // so x and y land on the anchored position again; only the depth needs saying.
      if (local.z != 0) j["position"] = Numbers({r.anchoredPosition.x, r.anchoredPosition.y, local.z}, path + ": position");
    } else {
      // The local position, which is what the loader needs, as it sets this before the object is
      // under its parent.
      j["position"] = Numbers({local.x, local.y, local.z}, path + ": position");
    }
    const engine::Vec3 scale = t.localScale();
    j["scale"] = Numbers({scale.x, scale.y, scale.z}, path + ": scale");

    json components = json::array();
    for (auto& c : o.components()) {
      if (c->IsAlive()) components.push_back(ComponentEntry(*c, path));
    }
    if (!components.empty()) j["components"] = std::move(components);

    json children = json::array();
    for (auto& child : o.children()) {
      if (child->IsAlive()) children.push_back(Object(*child));
    }
    if (!children.empty()) j["children"] = std::move(children);
    return j;
  }

  json ComponentEntry(const Component& c, const std::string& path) {
    const ClassInfo* info = c.classInfo();
    if (!info) Fail(path, "a component of an unregistered class cannot be written");
    json j;
    j["class"] = info->name;
    // Written only when false, so an entry without the key means an enabled component.
    if (!c.enabled()) j["enabled"] = false;

    // The loader looks a field name up in the class first, then in its bases; a base's field
    // hidden by one of the class's own is not written. Bases come first in the file.
    std::vector<const FieldInfo*> writable;
    // Names are collected from the most derived class upwards, so its field wins. A field without
    // a setter is skipped before its name is recorded, and therefore does not hide a base's
    // writable field of the same name.
    std::set<std::string> seen;
    for (const ClassInfo* k = info; k; k = k->base()) {
      std::vector<const FieldInfo*> own;
      for (const FieldInfo& f : k->fields) {
        if (f.set && seen.insert(f.name).second) own.push_back(&f);
      }
      // Each base goes in front of what is already there: for C derived from B derived from A, the
      // list grows from C to B, C to A, B, C. Within one class the registered order stays.
      writable.insert(writable.begin(), own.begin(), own.end());
    }
    json fields;
    for (const FieldInfo* f : writable) {
      const std::string where = path + ": " + info->name + "." + f->name;
      fields[f->name] = Field(f->get(c), f->type, where);
    }
    if (!fields.empty()) j["fields"] = std::move(fields);
    return j;
  }

  // The value's own kind picks the JSON form. `type` serves for what the value cannot tell: which
  // components a reference accepts, and what a list's elements are.
  json Field(const Value& v, const TypeDesc& type, const std::string& where) {
    if (v.IsNone()) return nullptr;
    if (const bool* b = v.TryGet<bool>()) return *b;
    if (const int* i = v.TryGet<int>()) return *i;
    if (const double* d = v.TryGet<double>()) return Number(*d, where);
    if (const std::string* s = v.TryGet<std::string>()) return *s;
    if (const engine::Vec2* p = v.TryGet<engine::Vec2>()) return Numbers({p->x, p->y}, where);
    if (const engine::Vec3* p = v.TryGet<engine::Vec3>()) return Numbers({p->x, p->y, p->z}, where);
    if (const engine::Color* c = v.TryGet<engine::Color>()) return Numbers({c->r, c->g, c->b, c->a}, where);
    if (const auto* r = v.TryGet<engine::Ref<engine::Object>>()) return Reference(r->get(), type, where);
    if (const auto* a = v.TryGet<engine::AssetPtr>()) return *a ? json((*a)->name()) : json(nullptr);
    if (const auto* b = v.TryGet<engine::BindingPtr>()) return BindingEntry(*b, where);
    if (const auto* list = v.TryGet<engine::ValueList>()) {
      const TypeDesc& element = type.element ? *type.element : type;
      // Starting from an array makes an empty list come out as [] rather than null.
      json out = json::array();
      for (size_t i = 0; i < list->size(); ++i) {
        // The index is the one in the live list, so after a dropped binding it runs ahead of the
        // position in the file.
        json e = Field((*list)[i], element, where + "[" + std::to_string(i) + "]");
        // A dropped binding leaves no hole in a list of them.
        if (e.is_null() && element.kind == TypeDesc::Kind::Binding) continue;
        // Nulls in lists of other kinds are kept, so that later elements hold their index.
        out.push_back(std::move(e));
      }
      return out;
    }
    Fail(where, std::string("a value of kind ") + engine::ValueKindName(v) + " cannot be written");
  }

  // The path that the loader will resolve back to this very object.
  std::string PathOf(const GameObject& o, const std::string& where) const {
    const std::string path = o.Path();
    // Two siblings named "Door" share one path. The search returns the first, so a reference to
    // the second fails the comparison below.
    const GameObject* found = FindInRoots(roots_, path);
    // Outside the written objects, the loader looks in the world (the persistent set).
    if (!found && o.inWorld()) found = o.engine().FindPath(path);
    if (found != &o) {
      Fail(where, found ? "\"" + path + "\" names another object of the same path, which a scene file cannot tell apart"
                        : "\"" + path + "\" is neither in the written scene nor in the world");
    }
    return path;
  }

  json Reference(const engine::Object* target, const TypeDesc& type, const std::string& where) {
    if (!target) return nullptr;
    if (const auto* o = dynamic_cast<const GameObject*>(target)) return PathOf(*o, where);
    const auto* c = dynamic_cast<const Component*>(target);
    if (!c) Fail(where, "a reference to something that is neither an object nor a component");
    // Only the object's path is written; the field's type tells the loader which component on it
    // is meant.
    const std::string path = PathOf(c->gameObject(), where);
    // The loader takes the first component of the wanted class on that object.
    for (auto& other : c->gameObject().components()) {
      if (!other->IsAlive() || !type.accepts || !type.accepts(other.get())) continue;
      if (other.get() != c) {
        Fail(where, "refers to a later " + type.Describe() + " on \"" + path + "\", which a path cannot name");
      }
      // Once the first accepted component proves to be `c`, later ones cannot change what the
      // loader picks.
      break;
    }
    return path;
  }

  json BindingEntry(const engine::BindingPtr& b, const std::string& where) {
    if (!b) return nullptr;
    const Component* target = b->target.get();
    // An empty binding gives null quietly, but one that lost its target is reported. Either way
    // Field drops the null when it is inside a list of bindings.
    if (!target) {
      warnings_.push_back(where + ": the binding to " + b->targetClass + "." + b->op +
                          " is left out: its target is gone");
      return nullptr;
    }
    const std::string path = PathOf(target->gameObject(), where);
    const ClassInfo* info = engine::Registry::Get().Find(b->targetClass);
    if (!info) Fail(where, "a binding names the unknown class " + b->targetClass);
    // GetComponent yields one component for the class; unless it is the bound one, path and class
    // together would not identify the target.
    if (target->gameObject().GetComponent(*info) != target) {
      Fail(where, "a binding calls a later " + b->targetClass + " on \"" + path + "\", which a path cannot name");
    }
    json j;
    j["target"] = path;
    j["class"] = b->targetClass;
    j["op"] = b->op;
    // The placeholder takes precedence over a stored argument; with neither, the "arg" key is left
    // out.
    if (b->passesValue) {
      j["arg"] = "$value";
    } else if (!b->arg.IsNone()) {
      const Value& a = b->arg;
      if (const bool* x = a.TryGet<bool>()) j["arg"] = *x;
      else if (const int* x = a.TryGet<int>()) j["arg"] = *x;
      else if (const double* x = a.TryGet<double>()) j["arg"] = *x;
      else if (const std::string* x = a.TryGet<std::string>()) j["arg"] = *x;
      else Fail(where, std::string("a binding argument of kind ") + engine::ValueKindName(a) + " cannot be written");
    }
    return j;
  }

  const std::vector<const GameObject*>& roots_;
  std::vector<std::string>& warnings_;
};

// Like the hand-written scene files: one key per line, short lists of plain values
// ([x, y], [r, g, b, a]) on one line.
void Format(const json& j, int indent, std::string& out) {
  // `indent` is the column of the line on which this value starts. The caller has already written
  // that line's beginning, so only the entries and the closing bracket are padded here.
  const std::string pad(static_cast<size_t>(indent) + 2, ' ');
  if (j.is_object() && !j.empty()) {
    out += "{\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
      // Dumping the key as a JSON string adds the quotes and escapes.
      out += pad + json(it.key()).dump() + ": ";
      Format(it.value(), indent + 2, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + "}";
    return;
  }
  if (j.is_array() && !j.empty()) {
    bool flat = true;
    // Strings and nulls count as plain too, whatever the list's length. [[1, 2], [3, 4]] is not
    // flat, so it opens over several lines, with each pair on its own.
    for (const json& e : j) flat = flat && e.is_primitive();
    if (flat) {
      out += "[";
      for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
      out += "]";
      return;
    }
    out += "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out += pad;
      Format(j[i], indent + 2, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + "]";
    return;
  }
  // Plain values arrive here, and so do empty objects and arrays, which print as {} and [].
  out += j.dump();
}

}  // namespace

const GameObject* FindInRoots(const std::vector<const GameObject*>& roots, std::string_view path) {
  // An empty path names nothing, so it is answered before any splitting.
  if (path.empty()) return nullptr;
  return Match(roots, SplitPath(path), 0);
}

nlohmann::ordered_json SceneToJson(const std::vector<const GameObject*>& roots, std::vector<std::string>& warnings) {
  return Writer(roots, warnings).Scene();
}

void WriteSceneFile(const std::filesystem::path& file, const std::vector<const GameObject*>& roots,
                    std::vector<std::string>& warnings) {
  std::string text;
  // The text is complete before the file is opened, because opening it truncates it: a scene
  // refused here leaves the old contents in place.
  Format(SceneToJson(roots, warnings), 0, text);
  text += "\n";
  // Binary mode keeps "\n" as it is on every platform.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes what is still buffered, so a failure such as a full disk may show in the
  // stream's state only afterwards.
  out.close();
  if (!out) throw SceneWriteError(file.string() + ": cannot be written");
}

}  // namespace authoring
