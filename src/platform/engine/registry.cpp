/*
 * Keeps one process-wide table of class descriptions and answers lookups on it by name or by C++
 * type. Insert files the same ClassInfo under both keys, and a ClassInfo finds its base by type
 * through the registry at query time, so classes may register in any order. Field, operation and
 * ancestry queries all walk that base chain. The remaining functions check operation arguments and
 * turn loosely typed values into objects, vectors, rects and colours.
 */
#include "platform/engine/registry.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

const char* OpArgName(OpInfo::Arg arg) {
  switch (arg) {
    case OpInfo::Arg::None: return "no argument";
    case OpInfo::Arg::Bool: return "a boolean";
    case OpInfo::Arg::Int: return "an integer";
    case OpInfo::Arg::Float: return "a number";
    case OpInfo::Arg::Text: return "a text";
    case OpInfo::Arg::List: return "several arguments";
  }
  return "an argument";
}

// Built on the first call, so registrations that run as static initialisers in other source files
// find it ready whatever their order.
Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

ClassInfo& Registry::Insert(std::unique_ptr<ClassInfo> info) {
  if (byName_.count(info->name) || byType_.count(info->type)) {
    // Two registrations of one class would make scene data ambiguous; stop at start-up.
    std::fprintf(stderr, "class %s is registered twice\n", info->name.c_str());
    std::abort();
  }
  // Taken before the move empties info. The ClassInfo itself keeps its address, so the type index
  // and the returned reference stay valid.
  ClassInfo* raw = info.get();
  byType_[info->type] = raw;
  byName_[info->name] = std::move(info);
  return *raw;
}

const ClassInfo* Registry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Registry::All() const {
  std::vector<const ClassInfo*> out;
  for (auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

const ClassInfo* ClassInfo::base() const {
  // A base that was named but is not registered also gives nullptr, and the chain ends there.
  if (baseType == typeid(void)) return nullptr;
  return Registry::Get().Find(baseType);
}

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
  // The nearest class is searched first, so a derived field hides a base field of the same name.
  for (const ClassInfo* c = this; c; c = c->base()) {
    for (const FieldInfo& f : c->fields) {
      if (f.name == fieldName) return &f;
    }
  }
  return nullptr;
}

const OpInfo* ClassInfo::FindOp(std::string_view opName) const {
  for (const ClassInfo* c = this; c; c = c->base()) {
    for (const OpInfo& o : c->ops) {
      if (o.name == opName) return &o;
    }
  }
  return nullptr;
}

bool ClassInfo::IsA(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base()) {
    // Comparing addresses is enough because Insert allows one ClassInfo per type. A class counts
    // as its own kind.
    if (c == &other) return true;
  }
  return false;
}

Value InvokeOp(const OpInfo& op, Component& target, const Value& arg) {
  if (op.arg == OpInfo::Arg::None && !arg.IsNone()) {
    throw TypeError(op.name + " takes no argument");
  }
  // A none value means a missing argument. The kind of a present one is checked by the conversion
  // inside invoke.
  if (op.arg != OpInfo::Arg::None && arg.IsNone()) {
    throw TypeError(op.name + " takes " + OpArgName(op.arg));
  }
  return op.invoke(target, arg);
}

std::string ClassNameOf(const std::type_info& type) {
  if (const ClassInfo* info = Registry::Get().Find(std::type_index(type))) return info->name;
  return type.name();
}

Ref<Object> ValueToObject(const Value& v) {
  if (v.IsNone()) return {};
  if (const Ref<Object>* r = v.TryGet<Ref<Object>>()) return *r;
  throw TypeError(std::string("expected an object, got ") + ValueKindName(v));
}

namespace {
// Both bounds are inclusive: with 2 and 3, a list of one or four numbers throws, and so does a
// value that is no list.
std::vector<float> Numbers(const Value& v, size_t minCount, size_t maxCount, const char* what) {
  const ValueList* list = v.TryGet<ValueList>();
  if (!list || list->size() < minCount || list->size() > maxCount) throw TypeError(std::string("expected ") + what);
  std::vector<float> out;
  for (const Value& e : *list) out.push_back(ValueToFloat(e));
  return out;
}
}  // namespace

Vec2 FieldTraits<Vec2>::From(const Value& v) {
  if (const Vec2* p = v.TryGet<Vec2>()) return *p;
  auto n = Numbers(v, 2, 2, "a 2D vector [x, y]");
  return {n[0], n[1]};
}

Vec3 FieldTraits<Vec3>::From(const Value& v) {
  if (const Vec3* p = v.TryGet<Vec3>()) return *p;
  // A flat vector gets depth 0, the same result as the list [x, y] below.
  if (const Vec2* p = v.TryGet<Vec2>()) return {p->x, p->y, 0};
  auto n = Numbers(v, 2, 3, "a vector [x, y] or [x, y, z]");
  return {n[0], n[1], n.size() > 2 ? n[2] : 0.0f};
}

Rect FieldTraits<Rect>::From(const Value& v) {
  auto n = Numbers(v, 4, 4, "a rect [x, y, width, height]");
  return {n[0], n[1], n[2], n[3]};
}

Color FieldTraits<Color>::From(const Value& v) {
  if (const Color* p = v.TryGet<Color>()) return *p;
  auto n = Numbers(v, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
  return {n[0], n[1], n[2],
          n.size() > 3 ? n[3] : 1.0f};
}

}  // namespace engine
