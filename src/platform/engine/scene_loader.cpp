#include "platform/engine/scene_loader.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <unordered_map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine/binding.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_limits.h"
#include "platform/engine/registry.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Objects inside objects, prefab instances included (each prefab file is bounded on its own,
// but a chain of prefabs is not): the building below recurses once per level.
constexpr int kMaxObjectDepth = 100;
// Counted in bytes of the stored text, so a name with multi-byte characters reaches it sooner.
constexpr size_t kMaxObjectName = 1024;

// An integer of the file that fits a 32-bit field; also catches the unsigned values past
// int64's range, which would otherwise wrap around on the way.
bool FitsInt(const json& v) {
  // The JSON parser stores non-negative integers as unsigned, so this branch handles the common
  // case: 2147483647 fits and 2147483648 does not. Negative numbers take the signed path below.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  if (!v.is_number_integer()) return false;
  const auto n = v.get<int64_t>();
  return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Compares as double before any narrowing, so 1e39 is refused here and never reaches a float
// conversion.
bool FitsFloat(const json& v) {
  return v.is_number() && std::abs(v.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// A field value waiting for the last pass. It owns just its text; the other members point into the
// object tree, the registry and a JSON document kept by the loader or its caller.
struct PendingField {
  Component* component;
  const FieldInfo* field;
  const json* value;
  std::string where;  // "Object/Path: Class.field"
  GameObject* prefabRoot;  // the prefab instance the field was written in, for "./" paths
};

class Loader {
 public:
  Loader(Engine& engine, std::string fileLabel) : engine_(engine), file_(std::move(fileLabel)) {}

  std::vector<std::unique_ptr<GameObject>> Load(const json& doc) {
    if (!doc.is_object()) Fail("", "the file must hold an object with \"objects\"");
    for (auto& [key, value] : doc.items()) {
      if (key != "objects") Fail("", "unknown key " + Quote(key));
    }
    // The document is const, and indexing a const JSON object requires the key to exist, hence the
    // contains test first.
    const json* objects = doc.contains("objects") ? &doc["objects"] : nullptr;
    if (!objects || !objects->is_array()) Fail("", "\"objects\" must be an array");
    for (const json& o : *objects) roots_.push_back(Build(o, nullptr, ""));
    // Runs after all building, because overrides can rename objects and the paths must use the
    // final names.
    IndexPaths();
    for (const PendingField& p : pending_) Assign(p);
    return std::move(roots_);
  }

 private:
  [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
    // Object names and paths come from the file too, so every part is bounded.
    throw SceneError(file_ + ": " + (where.empty() ? "" : Excerpt(where, 2 * kMaxQuotedBytes) + ": ") +
                     Excerpt(message, 3 * kMaxQuotedBytes));
  }

  // Builds one entry and everything below it, and gives ownership to the caller. The steps run in
  // a fixed order: create or instantiate, apply the entry's own keys, add components, add
  // children, apply overrides. Depth is counted per call, so a prefab instance uses two levels:
  // one for its entry and one for the prefab's top object.
  std::unique_ptr<GameObject> Build(const json& o, GameObject* parent, const std::string& parentPath) {
    if (!o.is_object()) Fail(parentPath, "an object must be a JSON object");
    if (!o.contains("name") || !o["name"].is_string()) Fail(parentPath, "an object needs a \"name\" text");
    const std::string name = o["name"].get<std::string>();
    // Every object's path holds its ancestors' names, so long names would multiply.
    if (name.size() > kMaxObjectName) {
      Fail(Excerpt(parentPath), "an object name is longer than " + std::to_string(kMaxObjectName) + " bytes: " + Quote(name));
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (++depth_ > kMaxObjectDepth) {
      Fail(Excerpt(path), "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    // Lowers the depth on each way out of the function from here on, exceptions included, so
    // siblings start from the same count.
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    static const std::set<std::string> known = {"name",       "active",   "position", "scale",    "rect",
                                                "components", "children", "prefab",   "overrides"};
    for (auto& [key, value] : o.items()) {
      if (!known.count(key)) Fail(path, "unknown key " + Quote(key));
    }
    std::unique_ptr<GameObject> object;
    // An instance arrives with the prefab's components and children already in place. The entry's
    // own "components" and "children" are then added to them and do not replace them.
    if (o.contains("prefab")) {
      object = Instance(o, path);
    } else {
      if (o.contains("overrides")) Fail(path + ": overrides", "only a prefab instance has overrides");
      object = engine_.CreateDetached(name);
      if (prefabStack_.size() > rootsOfPrefabs_.size()) rootsOfPrefabs_.push_back(object.get());
    }
    // For an instance this writes over what the prefab's top object set, so the entry's name,
    // position and other keys win.
    ApplyObjectKeys(*object, o, path);
    if (o.contains("components")) {
      if (!o["components"].is_array()) Fail(path + ": components", "expected an array");
      for (const json& c : o["components"]) AddComponent(*object, c, path);
    }
    GameObject* raw = object.get();
    (void)parent;
    if (o.contains("children")) {
      if (!o["children"].is_array()) Fail(path + ": children", "expected an array");
      // The child is complete, with its own descendants, before it is attached.
      for (const json& child : o["children"]) raw->AddChild(Build(child, raw, path));
    }
    // Comes last so that override paths can find the whole subtree, and so that the fields queued
    // here follow the prefab's own values for the same fields.
    if (o.contains("overrides")) ApplyOverrides(*raw, o["overrides"], path);
    return object;
  }

  // Name, shown state, transform and rect as an object entry (or an override) gives them.
  void ApplyObjectKeys(GameObject& object, const json& o, const std::string& path) {
    if (o.contains("name") && o["name"].is_string()) object.SetName(o["name"].get<std::string>());
    if (o.contains("active")) {
      if (!o["active"].is_boolean()) Fail(path + ": active", "expected a boolean");
      object.SetActive(o["active"].get<bool>());
    }
    if (o.contains("rect")) ApplyRect(object, o["rect"], path + ": rect");
    if (o.contains("position")) object.transform().SetLocalPosition(Vector(o["position"], path + ": position"));
    if (o.contains("scale")) {
      Vec3 scale = Vector(o["scale"], path + ": scale");
      if (o["scale"].size() == 2) scale.z = 1;  // a flat scale leaves depth alone
      object.transform().SetLocalScale(scale);
    }
  }

  void ApplyRect(GameObject& object, const json& r, const std::string& where) {
    if (!r.is_object()) Fail(where, "expected an object");
    object.transform().MakeRect();
    RectLayout& rect = object.transform().rect();
    for (auto& [key, value] : r.items()) {
      // Shares the reader for vectors, so a third number is accepted and then dropped.
      Vec3 v = Vector(value, where + "." + key);
      Vec2 xy{v.x, v.y};
      if (key == "anchorMin") rect.anchorMin = xy;
      else if (key == "anchorMax") rect.anchorMax = xy;
      else if (key == "anchoredPosition") rect.anchoredPosition = xy;
      else if (key == "sizeDelta") rect.sizeDelta = xy;
      else if (key == "pivot") rect.pivot = xy;
      else Fail(where, "unknown key " + Quote(key));
    }
  }

  // A prefab instance: the prefab file's object, built here under the instance's own path.
  std::unique_ptr<GameObject> Instance(const json& o, const std::string& path) {
    if (!o["prefab"].is_string()) Fail(path + ": prefab", "expected a prefab file name");
    const std::string prefab = o["prefab"].get<std::string>();
    // The stack holds the prefabs being built at this moment, outermost first. If a.json contains
    // b.json and that contains a.json again, the message reads "a.json -> b.json -> a.json".
    for (const std::string& open : prefabStack_) {
      if (open == prefab) {
        std::string chain;
        for (const std::string& p : prefabStack_) chain += Excerpt(p) + " -> ";
        Fail(path + ": prefab", "a cycle of prefabs: " + chain + Excerpt(prefab));
      }
    }
    // The reference stays valid while nested prefabs are added to the cache, because std::map does
    // not move its elements.
    const json& doc = Prefab(prefab, path);
    prefabStack_.push_back(prefab);
    std::string savedFile = file_;
    // Messages raised during the build name the prefab as well as the scene. Field values are
    // converted later, when the label is back to the scene's, so their errors carry just the
    // object path.
    file_ = savedFile + " (prefab " + Excerpt(prefab) + ")";
    // Build appends the object's name itself, so the last part is cut off: "Menu/Play" gives
    // "Menu", and a root such as "Play" gives an empty parent path. Inside the prefab, messages
    // therefore use the name of the prefab's own top object.
    std::string parentPath = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    const size_t rootsBefore = rootsOfPrefabs_.size();
    auto object = Build(doc["object"], nullptr, parentPath);
    file_ = savedFile;
    // Removed once built, so the same prefab can be used again by a sibling; just nesting it
    // inside itself is refused.
    prefabStack_.pop_back();
    // Done before the instance entry's own components and overrides are queued, so a "./" path
    // written there does not start at this instance.
    rootsOfPrefabs_.resize(rootsBefore);
    return object;
  }

  const json& Prefab(const std::string& name, const std::string& path) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
    // Confined like every asset name: nothing but a file below an asset folder's prefabs/.
    std::filesystem::path file =
        Assets::IsPlainRelativeName(name) ? engine_.assets().Locate("prefabs/" + name) : std::filesystem::path();
    if (file.empty()) Fail(path + ": prefab", "no prefab named " + Quote(name));
    json doc;
    try {
      doc = ParseJson(engine_.assets().ReadConfined(file, kMaxDataFileBytes));
    } catch (const InputError& e) {
      Fail(path + ": prefab", "prefab " + Quote(name) + ": " + e.what());
    }
    if (!doc.is_object() || !doc.contains("object") || doc.size() != 1) {
      Fail(path + ": prefab", "prefab " + Quote(name) + " must hold {\"object\": {...}}");
    }
    return prefabs_.emplace(name, std::move(doc)).first->second;
  }

  // "overrides": {"Child/Path": {"active": false, "fields": {"Image": {"sprite": "x.png"}}}}
  void ApplyOverrides(GameObject& instance, const json& overrides, const std::string& path) {
    if (!overrides.is_object()) Fail(path + ": overrides", "expected an object of paths");
    // JSON objects iterate in sorted key order, so the empty path, which means the instance
    // itself, is handled before its descendants.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string where = path + (it.key().empty() ? "" : "/" + it.key());
      GameObject* target = it.key().empty() ? &instance : instance.FindChild(it.key());
      if (!target) Fail(path + ": overrides", "no object " + Quote(it.key()) + " in the prefab");
      const json& o = it.value();
      if (!o.is_object()) Fail(where, "an override must be an object");
      for (auto& [key, value] : o.items()) {
        if (key != "active" && key != "position" && key != "scale" && key != "rect" && key != "fields" && key != "name") {
          Fail(where, "unknown override " + Quote(key));
        }
      }
      ApplyObjectKeys(*target, o, where);
      if (!o.contains("fields")) continue;
      if (!o["fields"].is_object()) Fail(where + ": fields", "expected {\"Class\": {fields}}");
      for (auto c = o["fields"].begin(); c != o["fields"].end(); ++c) {
        const ClassInfo* info = Registry::Get().Find(c.key());
        // An unknown class and a class the object lacks end in the same message, since either way
        // there is nothing to write to.
        Component* component = info ? target->GetComponent(*info) : nullptr;
        if (!component) Fail(where + ": " + Excerpt(c.key()), "the object has no " + Excerpt(c.key()) + " component");
        if (!c.value().is_object()) Fail(where + ": " + Excerpt(c.key()), "expected an object of fields");
        // These entries are queued behind the prefab's values. If the prefab sets a sprite to
        // a.png and the override to b.png, both are assigned and b.png remains, so the replaced
        // value must still be a valid one.
        for (auto f = c.value().begin(); f != c.value().end(); ++f) QueueField(*component, *info, f.key(), f.value(), where);
      }
    }
  }

  // Checks at once that the field exists, in the class or its bases, and can be written. The value
  // is left unconverted, because it may name an object that is not built yet.
  void QueueField(Component& component, const ClassInfo& info, const std::string& name, const json& value,
                  const std::string& path) {
    const std::string where = path + ": " + info.name + "." + Excerpt(name);
    const FieldInfo* field = info.FindField(name);
    if (!field) Fail(where, "unknown field");
    if (!field->set) Fail(where, "the field cannot be written");
    pending_.push_back({&component, field, &value, where, rootsOfPrefabs_.empty() ? nullptr : rootsOfPrefabs_.back()});
  }

  Vec3 Vector(const json& v, const std::string& where) const {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) Fail(where, "expected [x, y] or [x, y, z]");
    for (const json& n : v) {
      if (!n.is_number()) Fail(where, "expected numbers");
      // Tested before the narrowing to float below, so an oversized number becomes an error with
      // its location.
      if (!FitsFloat(n)) Fail(where, ExcerptJson(n) + " is out of range");
    }
    return {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
  }

  void AddComponent(GameObject& object, const json& c, const std::string& path) {
    if (!c.is_object() || !c.contains("class") || !c["class"].is_string()) {
      Fail(path + ": components", "a component needs a \"class\" text");
    }
    const std::string className = c["class"].get<std::string>();
    const ClassInfo* info = Registry::Get().Find(className);
    if (!info) Fail(path + ": " + Excerpt(className), "unknown class " + Quote(className));
    if (!info->create) Fail(path + ": " + className, "class \"" + className + "\" cannot be created");
    for (auto& [key, value] : c.items()) {
      if (key != "class" && key != "enabled" && key != "fields") Fail(path + ": " + className, "unknown key " + Quote(key));
    }
    Component* component = object.AddComponent(*info);
    if (c.contains("enabled")) {
      if (!c["enabled"].is_boolean()) Fail(path + ": " + className + ".enabled", "expected a boolean");
      component->SetEnabled(c["enabled"].get<bool>());
    }
    if (c.contains("fields")) {
      const json& fields = c["fields"];
      if (!fields.is_object()) Fail(path + ": " + className + ".fields", "expected an object");
      for (auto it = fields.begin(); it != fields.end(); ++it) QueueField(*component, *info, it.key(), it.value(), path);
    }
  }

  void Assign(const PendingField& p) {
    // Lets Resolve see which prefab instance the value was written in. Nothing is queued during
    // this pass, so the pointer into pending_ stays valid.
    current_ = &p;
    Value value = Convert(*p.value, p.field->type, p.where);
    try {
      // The setter may refuse the value even after Convert accepted its shape, for example a rect
      // with three numbers. Convert stays outside the try block because its errors already carry
      // the location.
      p.field->set(*p.component, value);
    } catch (const std::exception& e) {
      Fail(p.where, e.what());
    }
  }

  // Paths name objects of this file first (the first in file order when two share a path),
  // then objects already in the world (the persistent set).
  GameObject* Resolve(const std::string& path) const {
    // Inside a prefab, "./Child/Path" (or "." for the instance itself) names an object of the
    // same instance, so that one prefab serves many instances.
    if (path == "." || path.rfind("./", 0) == 0) {
      GameObject* root = current_ ? current_->prefabRoot : nullptr;
      // Outside a prefab there is no instance to start from, so a "./" path finds nothing and the
      // caller reports it.
      if (!root) return nullptr;
      // Skips the two characters "./", so "./Panel/Icon" is searched as "Panel/Icon" below the
      // root.
      return path == "." ? root : root->FindChild(path.substr(2));
    }
    if (auto it = paths_.find(path); it != paths_.end()) return it->second;
    return engine_.FindPath(path);
  }

  void IndexPaths() {
    // A std::function, because the lambda has to call itself for the children. A root "Menu" with
    // a child "Play" yields "Menu" and "Menu/Play".
    std::function<void(GameObject&, const std::string&)> walk = [&](GameObject& o, const std::string& prefix) {
      std::string path = prefix.empty() ? o.name() : prefix + "/" + o.name();
      // Keeps an existing entry, so the object met first owns a shared path. Parents are visited
      // before their children, in order.
      paths_.try_emplace(path, &o);
      for (auto& child : o.children()) walk(*child, path);
    };
    for (auto& root : roots_) walk(*root, "");
  }

  // Turns JSON into a Value of the kind the field describes. The result can be looser than the
  // field's C++ type: vectors and colours stay lists of numbers, and the field's setter builds the
  // final type and checks the count.
  Value Convert(const json& v, const TypeDesc& type, const std::string& where) {
    using Kind = TypeDesc::Kind;
    auto expect = [&](bool ok) {
      if (!ok) Fail(where, "expected " + type.Describe() + ", got " + ExcerptJson(v));
    };
    switch (type.kind) {
      case Kind::Bool: expect(v.is_boolean()); return v.get<bool>();
      case Kind::Int: {
        // A number written as 3.0 is a floating-point value to the parser, so it is refused for an
        // integer field.
        expect(v.is_number_integer());
        if (!FitsInt(v)) Fail(where, "integer out of range: " + ExcerptJson(v));
        return static_cast<int>(v.get<int64_t>());
      }
      // Whole numbers are accepted too and become doubles, so 2 and 2.0 give the same value.
      case Kind::Float: expect(v.is_number()); return v.get<double>();
      case Kind::Text: expect(v.is_string()); return v.get<std::string>();
      case Kind::Vec2:
      case Kind::Vec3:
      case Kind::Color: {
        expect(v.is_array());
        ValueList list;
        for (const json& n : v) {
          expect(n.is_number());
          if (!FitsFloat(n)) Fail(where, "number out of range: " + ExcerptJson(n));
          list.emplace_back(n.get<double>());
        }
        return list;
      }
      case Kind::Object:
      case Kind::Component: {
        if (v.is_null()) return {};
        expect(v.is_string());
        const std::string path = v.get<std::string>();
        GameObject* target = Resolve(path);
        if (!target) Fail(where, "no object at " + Quote(path));
        if (type.kind == Kind::Object) return Ref<Object>(target);
        // The first component that the field's type accepts wins. The test is a dynamic_cast, so a
        // component of a derived class satisfies a field of its base type.
        for (auto& c : target->components()) {
          if (type.accepts(c.get())) return Ref<Object>(c.get());
        }
        Fail(where, Quote(path) + " has no " + type.Describe());
      }
      case Kind::Asset: {
        if (v.is_null()) return {};
        expect(v.is_string());
        const std::string name = v.get<std::string>();
        AssetPtr asset;
        try {
          asset = engine_.assets().Get(name);
        } catch (const std::exception& e) {
          Fail(where, e.what());
        }
        // The name was found, but the asset may be of another type than the field holds; checking
        // here puts the asset's name into the message.
        if (type.acceptsAsset && !type.acceptsAsset(asset.get())) Fail(where, Quote(name) + " is not " + type.Describe());
        return asset;
      }
      case Kind::Binding: return ConvertBinding(v, where);
      case Kind::List: {
        // A null list becomes an empty one, not a none value.
        if (v.is_null()) return ValueList{};
        expect(v.is_array());
        ValueList list;
        for (size_t i = 0; i < v.size(); ++i) {
          // Elements go through the same conversion and add their index to the location, so an
          // error in the third element ends in "[2]".
          list.push_back(Convert(v[i], *type.element, where + "[" + std::to_string(i) + "]"));
        }
        return list;
      }
    }
    Fail(where, "unsupported field type");
  }

  // Resolves target, class and operation while loading, so that a mistyped name stops the load and
  // does not wait until the control is used. A null gives no binding.
  Value ConvertBinding(const json& v, const std::string& where) {
    if (v.is_null()) return {};
    if (!v.is_object()) Fail(where, "expected a binding {\"target\", \"class\", \"op\", \"arg\"}");
    for (auto& [key, value] : v.items()) {
      if (key != "target" && key != "class" && key != "op" && key != "arg") Fail(where, "unknown binding key " + Quote(key));
    }
    if (!v.contains("target") || !v["target"].is_string() || !v.contains("class") || !v["class"].is_string() ||
        !v.contains("op") || !v["op"].is_string()) {
      Fail(where, "a binding needs \"target\", \"class\" and \"op\" texts");
    }
    const std::string path = v["target"].get<std::string>();
    const std::string className = v["class"].get<std::string>();
    const std::string opName = v["op"].get<std::string>();
    GameObject* target = Resolve(path);
    if (!target) Fail(where, "no object at " + Quote(path));
    const ClassInfo* info = Registry::Get().Find(className);
    if (!info) Fail(where, "unknown class " + Quote(className));
    Component* component = target->GetComponent(*info);
    if (!component) Fail(where, Quote(path) + " has no " + className + " component");
    // The search includes the bases, so an inherited operation can be bound under the derived
    // class's name.
    const OpInfo* op = info->FindOp(opName);
    if (!op) Fail(where, "unknown operation " + className + "." + Excerpt(opName));
    auto binding = std::make_shared<Binding>();
    binding->target = Ref<Component>(component);
    binding->targetClass = className;
    binding->op = opName;
    const bool hasArg = v.contains("arg");
    if (op->arg == OpInfo::Arg::None) {
      if (hasArg) Fail(where, className + "." + opName + " takes no argument");
    } else {
      if (!hasArg) Fail(where, className + "." + opName + " takes " + OpArgName(op->arg));
      const json& a = v["arg"];
      // This text asks for the value passed at call time in place of a fixed one. Its kind is
      // unknown here, so it is accepted for any operation with an argument. It also means that a
      // text operation cannot be given this exact text as a constant.
      if (a.is_string() && a.get<std::string>() == "$value") {
        binding->passesValue = true;
      } else {
        // A fixed argument must match the operation's kind: 3.5 is refused for an integer, while 2
        // is fine for a number. A List operation matches none of the cases, so no constant can be
        // bound to it.
        bool ok = (op->arg == OpInfo::Arg::Bool && a.is_boolean()) || (op->arg == OpInfo::Arg::Int && FitsInt(a)) ||
                  (op->arg == OpInfo::Arg::Float && FitsFloat(a)) || (op->arg == OpInfo::Arg::Text && a.is_string());
        if (!ok) Fail(where, className + "." + opName + " takes " + OpArgName(op->arg) + ", not " + ExcerptJson(a));
        // The operation's kind decides how a whole number is stored: 2 becomes an int for an
        // integer operation and the double 2.0 for a number operation.
        if (a.is_boolean()) binding->arg = a.get<bool>();
        else if (a.is_number_integer() && op->arg == OpInfo::Arg::Int) binding->arg = a.get<int>();
        else if (a.is_number()) binding->arg = a.get<double>();
        else binding->arg = a.get<std::string>();
      }
    }
    return BindingPtr(binding);
  }

  Engine& engine_;
  std::string file_;
  int depth_ = 0;
  std::vector<std::string> prefabStack_;
  std::vector<GameObject*> rootsOfPrefabs_;  // the top object of each prefab being built
  // Null until the assigning pass begins, then the entry being converted.
  const PendingField* current_ = nullptr;
  // Queued values point into these documents, so entries must not be removed or replaced before
  // assigning ends.
  std::map<std::string, json> prefabs_;
  // Plain pointers into the trees owned by roots_, filled once by IndexPaths.
  std::unordered_map<std::string, GameObject*> paths_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<PendingField> pending_;
};

}  // namespace

// Declared ahead because LoadSceneFile uses it before its definition.
std::vector<SceneCheck>& SceneChecks();

std::vector<std::unique_ptr<GameObject>> LoadSceneFile(Engine& engine, const std::filesystem::path& file, bool fromAssets) {
  std::string label = file.filename().string();
  if (file.has_parent_path()) label = file.parent_path().filename().string() + "/" + label;
  json doc;
  try {
    doc = ParseJson(fromAssets ? engine.assets().ReadConfined(file, kMaxDataFileBytes) : ReadInputFile(file));
  } catch (const InputError& e) {
    throw SceneError(label + ": " + e.what());
  }
  auto roots = Loader(engine, label).Load(doc);
  for (const SceneCheck& check : SceneChecks()) {
    try {
      check(roots);
    } catch (const SceneError& e) {
      throw SceneError(label + ": " + e.what());
    }
  }
  return roots;
}

std::vector<SceneCheck>& SceneChecks() {
  // Created on first use, so checks can be added from static initialisers in other source files
  // whatever their order.
  static std::vector<SceneCheck> checks;
  return checks;
}

// Returns true so that a static variable can be initialised with the call, which adds the check at
// start-up.
bool AddSceneCheck(SceneCheck check) {
  SceneChecks().push_back(std::move(check));
  return true;
}

}  // namespace engine
