#include "driver/values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "platform/engine/binding.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_limits.h"
#include "platform/ui/texture.h"

namespace driver {

using engine::Component;
using engine::GameObject;
using engine::Value;
using engine::ValueList;

// Prints a number that came from a float in its shortest form. The float 0.1 widened to double
// would show as 0.10000000149011612; writing it as a float and reading the text back as a double
// gives 0.1. JSON has no infinity or NaN, so those become null.
Json Number(double d) {
  if (!std::isfinite(d)) return nullptr;
  const float f = static_cast<float>(d);
  // True only when the double holds exactly a float's value. A genuine double such as 0.1 fails
  // the test and is returned with its full precision.
  if (static_cast<double>(f) == d) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
  }
  return d;
}

Json ObjectSummary(const GameObject& o) {
  return Json{{"name", o.name()}, {"path", o.Path()}, {"activeSelf", o.activeSelf()}, {"activeInHierarchy", o.activeInHierarchy()}};
}

// The short form of a component, used where another value refers to it; ComponentFields gives the
// long form. A class that names no summary fields is shown as its object's summary plus the class
// name.
Json ComponentValue(const Component& c) {
  const engine::ClassInfo* info = c.classInfo();
  if (!info || info->summaryFields.empty()) {
    Json j = ObjectSummary(c.gameObject());
    j["class"] = c.className();
    return j;
  }
  Json j = Json::object();
  for (const std::string& name : info->summaryFields) {
    // The enabled state is read from the component itself, not looked up as a field. A summary
    // name that matches no field is left out without an error.
    if (name == "enabled") {
      j["enabled"] = c.enabled();
    } else if (const engine::FieldInfo* f = info->FindField(name)) {
      j[name] = ToJson(f->get(c));
    }
  }
  return j;
}

// The long form: every field listed by the component's class and its base classes, for the obj
// command.
Json ComponentFields(const Component& c) {
  Json j = Json::object();
  j["enabled"] = c.enabled();
  for (const engine::ClassInfo* info = c.classInfo(); info; info = info->base()) {
    for (const engine::FieldInfo& f : info->fields) {
      // The walk goes from the derived class to its bases, so the first entry under a name wins: a
      // derived field hides a base field of the same name, and a field called "enabled" cannot
      // replace the state set above.
      if (j.contains(f.name)) continue;
      try {
        j[f.name] = ToJson(f.get(c));
      } catch (const std::exception& e) {
        // A getter that throws costs only its own entry, so the other fields are still shown.
        j[f.name] = Json{{"error", e.what()}};
      }
    }
  }
  return j;
}

// Picks the JSON form by the kind the value holds. The visitor needs an overload that fits each
// kind of the variant, so a new kind must be given one here. Lists, bindings and component
// summaries come back through this function for their parts.
Json ToJson(const Value& value) {
  struct Visitor {
    Json operator()(std::monostate) const { return nullptr; }
    Json operator()(bool b) const { return b; }
    Json operator()(int i) const { return i; }
    Json operator()(double d) const { return Number(d); }
    Json operator()(const std::string& s) const { return s; }
    Json operator()(engine::Vec2 v) const { return Json::array({Number(v.x), Number(v.y)}); }
    Json operator()(engine::Vec3 v) const { return Json::array({Number(v.x), Number(v.y), Number(v.z)}); }
    Json operator()(engine::Color c) const { return Json::array({Number(c.r), Number(c.g), Number(c.b), Number(c.a)}); }
    Json operator()(const engine::Ref<engine::Object>& r) const {
      engine::Object* o = r.get();
      // An empty reference, or one whose object is gone, reads as null instead of failing, while
      // Navigate throws when asked to go further into it.
      if (!o) return nullptr;
      if (auto* g = dynamic_cast<GameObject*>(o)) return ObjectSummary(*g);
      if (auto* c = dynamic_cast<Component*>(o)) return ComponentValue(*c);
      return nullptr;
    }
    Json operator()(const engine::AssetPtr& a) const {
      if (!a) return nullptr;
      // A texture made in code has no file behind its name; its size says what it is.
      if (auto* t = dynamic_cast<const engine::Texture2D*>(a.get()); t && t->madeInCode()) {
        return Json{{"name", t->name()}, {"width", t->width()}, {"height", t->height()}};
      }
      return a->name();
    }
    Json operator()(const engine::BindingPtr& b) const {
      if (!b) return nullptr;
      Json j{{"target", b->target ? Json(b->target->gameObject().Path()) : Json(nullptr)}, {"class", b->targetClass}, {"op", b->op}};
      // The text "$value" marks a binding that passes on a value of its event in place of a fixed
      // argument. With neither, "arg" is left out.
      if (b->passesValue) j["arg"] = "$value";
      else if (!b->arg.IsNone()) j["arg"] = ToJson(b->arg);
      return j;
    }
    Json operator()(const ValueList& list) const {
      Json j = Json::array();
      for (const Value& e : list) j.push_back(ToJson(e));
      return j;
    }
  };
  return std::visit(Visitor{}, value.v);
}

namespace {

// Accepts only a whole part made of digits: an empty part, "-1", "2x" and a number too large for
// size_t all return false.
bool ParseIndex(std::string_view part, size_t& index) {
  if (part.empty()) return false;
  auto res = std::from_chars(part.data(), part.data() + part.size(), index);
  return res.ec == std::errc() && res.ptr == part.data() + part.size();
}

// One step from a game object. The order decides clashes: built-in names, then the first child of
// that name, then a component class, then a child index. A child called "name" is hidden by the
// built-in and must be reached by index, while a child called "0" is found before the index 0 is
// tried.
Value NavigateObject(GameObject& o, std::string_view part) {
  if (part == "activeSelf") return o.activeSelf();
  if (part == "activeInHierarchy") return o.activeInHierarchy();
  if (part == "position") return o.transform().position();
  if (part == "localPosition") return o.transform().localPosition();
  if (part == "localScale") return o.transform().localScale();
  if (part == "name") return o.name();
  if (part == "path") return o.Path();
  if (part == "childCount") return static_cast<int>(o.childCount());
  for (auto& child : o.children()) {
    if (child->name() == part) return engine::Ref<engine::Object>(child.get());
  }
  if (const engine::ClassInfo* info = engine::Registry::Get().Find(part)) {
    if (Component* c = o.GetComponent(*info)) return engine::Ref<engine::Object>(c);
  }
  size_t index;
  if (ParseIndex(part, index) && index < o.childCount()) return engine::Ref<engine::Object>(o.GetChild(index));
  throw std::runtime_error("\"" + o.Path() + "\" has no part, child or component \"" + std::string(part) + "\"");
}

}  // namespace

// One step into a value, by its kind. A kind with no parts, or a part its kind does not know, ends
// at the error on the last line unless a branch has thrown a closer one.
Value Navigate(const Value& from, std::string_view part) {
  if (const ValueList* list = from.TryGet<ValueList>()) {
    size_t index;
    if (!ParseIndex(part, index)) throw std::runtime_error("\"" + std::string(part) + "\" is not an index");
    if (index >= list->size()) {
      throw std::runtime_error("index " + std::string(part) + " is past the end (" + std::to_string(list->size()) + " elements)");
    }
    return (*list)[index];
  }
  if (const auto* ref = from.TryGet<engine::Ref<engine::Object>>()) {
    engine::Object* o = ref->get();
    if (!o) throw std::runtime_error("the object is missing or destroyed");
    if (auto* g = dynamic_cast<GameObject*>(o)) return NavigateObject(*g, part);
    auto* c = dynamic_cast<Component*>(o);
    if (part == "enabled") return c->enabled();
    if (part == "gameObject") return engine::Ref<engine::Object>(&c->gameObject());
    if (const engine::ClassInfo* info = c->classInfo()) {
      if (const engine::FieldInfo* f = info->FindField(part)) return f->get(*c);
    }
    // What the component does not have itself is looked up on its game object, so a path can go
    // straight from a component to a child, a sibling component or the position.
    return NavigateObject(c->gameObject(), part);
  }
  if (const auto* asset = from.TryGet<engine::AssetPtr>()) {
    auto* texture = dynamic_cast<const engine::Texture2D*>(asset->get());
    if (!texture) {
      // A sprite answers for the size of its texture, but "name" below still gives the name of the
      // sprite, not of the texture.
      if (auto* sprite = dynamic_cast<const engine::Sprite*>(asset->get())) texture = sprite->texture().get();
    }
    if (texture && part == "width") return texture->width();
    if (texture && part == "height") return texture->height();
    if (texture && part == "name") return (*asset)->name();
  }
  if (const auto* v = from.TryGet<engine::Vec3>()) {
    if (part == "x") return v->x;
    if (part == "y") return v->y;
    if (part == "z") return v->z;
  }
  if (const auto* v = from.TryGet<engine::Color>()) {
    if (part == "r") return v->r;
    if (part == "g") return v->g;
    if (part == "b") return v->b;
    if (part == "a") return v->a;
  }
  throw std::runtime_error(std::string("cannot go into ") + engine::ValueKindName(from) + " with \"" + std::string(part) + "\"");
}

// Follows the first `count` parts. A read passes them all; a write passes one fewer, to stop at
// the holder of the part it sets. With a count of 0 the starting value comes back.
Value NavigatePath(const Value& from, const std::vector<std::string>& parts, size_t count) {
  Value value = from;
  for (size_t i = 0; i < count; ++i) {
    // ".pixel.X.Y" reads one pixel of a texture (or of a sprite's texture) as a colour.
    if (parts[i] == "pixel") {
      // The word is special only on an asset that has a texture; anywhere else it goes to Navigate
      // like another name, so a field or child called "pixel" still works.
      if (const auto* asset = value.TryGet<engine::AssetPtr>()) {
        const engine::Texture2D* texture = dynamic_cast<const engine::Texture2D*>(asset->get());
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(asset->get())) texture = sprite->texture().get();
        if (texture) {
          // Both coordinates must lie within `count`: with "pixel" at index 1 and a count of 4,
          // they are parts 2 and 3; a count of 3 is refused before parts are read past it.
          if (i + 2 >= count) throw std::runtime_error("pixel needs .X.Y");
          size_t x, y;
          if (!ParseIndex(parts[i + 1], x) || !ParseIndex(parts[i + 2], y)) throw std::runtime_error("pixel needs whole numbers .X.Y");
          if (x >= static_cast<size_t>(texture->width()) || y >= static_cast<size_t>(texture->height())) {
            throw std::runtime_error("pixel " + parts[i + 1] + "," + parts[i + 2] + " is outside the " +
                                     std::to_string(texture->width()) + "x" + std::to_string(texture->height()) + " texture");
          }
          // Pixels lie row after row: in a texture 4 wide, pixel 3,2 is element 2 * 4 + 3 = 11.
          // The bounds check above keeps the index inside the array.
          value = engine::ToColor(texture->pixels()[y * static_cast<size_t>(texture->width()) + x]);
          // Skips X and Y; the loop's own step then moves past "pixel". Parts after them go on
          // into the colour, such as ".r".
          i += 2;
          continue;
        }
      }
    }
    value = Navigate(value, parts[i]);
  }
  return value;
}

// Makes a parsed literal fit a field or parameter. References and assets are written in a script
// as text, so they are looked up here; null clears them.
Value ConvertForField(engine::Engine& engine, const Value& literal, const engine::TypeDesc& type) {
  using Kind = engine::TypeDesc::Kind;
  switch (type.kind) {
    case Kind::Object:
    case Kind::Component: {
      if (literal.IsNone()) return {};
      const std::string& path = engine::ValueToText(literal);
      GameObject* target = engine.FindPath(path);
      if (!target) throw std::runtime_error("no object at \"" + path + "\"");
      if (type.kind == Kind::Object) return engine::Ref<engine::Object>(target);
      // The path names an object, but the field wants a component: the first one on it that the
      // type accepts is taken.
      for (auto& c : target->components()) {
        if (type.accepts(c.get())) return engine::Ref<engine::Object>(c.get());
      }
      throw std::runtime_error("\"" + path + "\" has no " + type.Describe());
    }
    case Kind::Asset: {
      if (literal.IsNone()) return {};
      engine::AssetPtr asset = engine.assets().Get(engine::ValueToText(literal));
      if (type.acceptsAsset && !type.acceptsAsset(asset.get())) throw std::runtime_error("the asset is not " + type.Describe());
      return asset;
    }
    case Kind::List: {
      // Null stands for an empty list here, not for a missing value.
      if (literal.IsNone()) return ValueList{};
      const ValueList* list = literal.TryGet<ValueList>();
      if (!list) throw std::runtime_error("expected " + type.Describe());
      ValueList out;
      // Elements are converted into a new list, so one that fails throws before the field has been
      // touched.
      for (const Value& e : *list) out.push_back(ConvertForField(engine, e, *type.element));
      return out;
    }
    // Other kinds need no lookup and go on unchanged.
    default: return literal;
  }
}

void Assign(engine::Engine& engine, const Value& container, std::string_view part, const Value& literal) {
  const auto* ref = container.TryGet<engine::Ref<engine::Object>>();
  if (!ref) throw std::runtime_error(std::string("cannot set a part of ") + engine::ValueKindName(container));
  engine::Object* o = ref->get();
  if (!o) throw std::runtime_error("the object is missing or destroyed");
  GameObject* g = dynamic_cast<GameObject*>(o);
  if (auto* c = dynamic_cast<Component*>(o)) {
    if (part == "enabled") {
      c->SetEnabled(engine::ValueToBool(literal));
      return;
    }
    if (const engine::ClassInfo* info = c->classInfo()) {
      if (const engine::FieldInfo* f = info->FindField(part)) {
        if (!f->set) throw std::runtime_error(std::string(part) + " cannot be written");
        f->set(*c, ConvertForField(engine, literal, f->type));
        return;
      }
    }
    g = &c->gameObject();
  }
  if (part == "activeSelf" || part == "active") {
    g->SetActive(engine::ValueToBool(literal));
  } else if (part == "position") {
    g->transform().SetPosition(engine::FieldTraits<engine::Vec3>::From(literal));
  } else if (part == "localPosition") {
    g->transform().SetLocalPosition(engine::FieldTraits<engine::Vec3>::From(literal));
  } else if (part == "localScale") {
    g->transform().SetLocalScale(engine::FieldTraits<engine::Vec3>::From(literal));
  } else {
    throw std::runtime_error("\"" + std::string(part) + "\" cannot be set on \"" + g->Path() + "\"");
  }
}

namespace {

Value FromJsonLiteral(const nlohmann::json& j) {
  if (j.is_null()) return {};
  if (j.is_boolean()) return j.get<bool>();
  // A whole number too large for int becomes a double inside an array, so [3000000000] is
  // accepted, while ParseLiteral refuses the bare word 3000000000.
  if (j.is_number_integer()) {
    auto n = j.get<int64_t>();
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return static_cast<int>(n);
    return static_cast<double>(n);
  }
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) return j.get<std::string>();
  if (j.is_array()) {
    ValueList list;
    for (const auto& e : j) list.push_back(FromJsonLiteral(e));
    return list;
  }
  throw std::runtime_error("objects are not values here");
}

}  // namespace

// Gives a script word its value. The order of the tests matters: quotes settle it first, so "true"
// and "12" in quotes stay text, then come the fixed words, arrays, whole numbers and other
// numbers. A bare word that fits none of these is an error, not text.
Value ParseLiteral(const Word& word) {
  if (word.quoted) return word.text;
  const std::string& t = word.text;
  if (t == "true") return true;
  if (t == "false") return false;
  if (t == "null") return {};
  if (!t.empty() && t.front() == '[') {
    try {
      // Bounded before parsing: turning the array into values recurses once per level.
      return FromJsonLiteral(engine::ParseJson(t));
    } catch (const engine::InputError& e) {
      throw std::runtime_error(engine::Quote(t) + " is not a valid array: " + e.what());
    } catch (const nlohmann::json::exception&) {
      throw std::runtime_error(engine::Quote(t) + " is not a valid array");
    }
  }
  {
    long long n = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), n);
    // The whole word must be used up. For 2.5 the integer parse stops at the point, so the word
    // falls through to the double parse below, while 5 stays an int.
    if (res.ec == std::errc() && res.ptr == t.data() + t.size()) {
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        throw std::runtime_error(engine::Quote(t) + " does not fit a 32-bit integer");
      }
      return static_cast<int>(n);
    }
  }
  {
    double d = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), d);
    // The parse itself accepts "inf" and "nan"; the finite test turns them away, so they end in
    // the error below.
    if (res.ec == std::errc() && res.ptr == t.data() + t.size() && std::isfinite(d)) return d;
  }
  throw std::runtime_error(engine::Quote(t) + " is not a value (true, false, a number or a double-quoted text)");
}

}  // namespace driver
