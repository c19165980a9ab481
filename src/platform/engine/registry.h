#pragma once
// The class registry: every component class registers, once, beside its declaration, its
// name, its fields and its public operations. The scene loader, control bindings, delayed
// calls, sequences started by name, animation events, host messages and the automation
// driver all reach components through it.
//
//   class Battery : public engine::Component {
//    public:
//     float level = 1;
//     void Charge(int amount);
//     static Battery* instance;   // or Ref<Battery>
//     static void Register(engine::ClassBuilder<Battery>& c) {
//       c.field("level", &Battery::level);
//       c.op("Charge", &Battery::Charge);
//     }
//   };
//   ENGINE_REGISTER(Battery)   // in battery.cpp

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/value.h"

namespace engine {

// One readable and possibly writable value of a class. The type describes what set accepts, so a
// loader can check and convert its input before calling set.
struct FieldInfo {
  std::string name;
  TypeDesc type;
  std::function<Value(const Component&)> get;
  std::function<void(Component&, const Value&)> set;  // empty for read-only properties
  bool isStatic = false;  // one value for the class: any component (or none) reads it
};

// One callable operation. InvokeOp compares arg with the given value before it calls invoke, so
// the two must describe the same signature; AddOp derives both from the method's parameter types.
struct OpInfo {
  // Several arguments travel as one list (the driver's `call` and code; bindings pass one).
  enum class Arg { None, Bool, Int, Float, Text, List };
  std::string name;
  Arg arg = Arg::None;
  std::vector<TypeDesc> argTypes;  // one per argument of a List operation
  bool returnsValue = false;
  bool returnsSequence = false;
  // Gives a none value for a void operation and also for a sequence, which is started on the
  // component and not returned.
  std::function<Value(Component&, const Value&)> invoke;
  std::function<Sequence(Component&)> makeSequence;  // sequences without arguments, to start by name
};

const char* OpArgName(OpInfo::Arg arg);

// The description of one class, holding just what that class registered itself. Inherited fields
// and operations are reached through base(), so reading the two vectors directly misses them.
class ClassInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::type_index baseType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  // A dynamic_cast test, so objects of derived classes pass and a null pointer gives false.
  std::function<bool(const Object*)> isInstance;
  std::function<Ref<Component>()> instanceSlot;  // the class's static slot, when it has one
  std::vector<std::string> summaryFields;        // what the driver prints for a component value
  bool updates = true;                           // false: the class keeps Component's empty Update
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  // Looked up by baseType on each call; nullptr when no base was named or the base is not
  // registered.
  const ClassInfo* base() const;
  const FieldInfo* FindField(std::string_view fieldName) const;  // own, then the bases'
  const OpInfo* FindOp(std::string_view opName) const;
  bool IsA(const ClassInfo& other) const;
};

// Calls an operation with a converted argument; throws TypeError for an argument of the
// wrong kind or count.
Value InvokeOp(const OpInfo& op, Component& target, const Value& arg);

class Registry {
 public:
  static Registry& Get();

  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* Find(std::type_index type) const;
  std::vector<const ClassInfo*> All() const;

  // Returns true so that the call can initialise a static variable, which is how ENGINE_REGISTER
  // runs it at start-up.
  template <class T>
  static bool Add(const char* name);

 private:
  ClassInfo& Insert(std::unique_ptr<ClassInfo> info);
  // Owns the descriptions. The transparent std::less<> lets Find search with a string_view without
  // building a std::string first.
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
  // Points into the objects owned by byName_, so an entry must not outlive its partner there.
  std::map<std::type_index, ClassInfo*> byType_;
};

// Conversion of field and operation types to and from Value.
template <class T, class Enable = void>
struct FieldTraits;

// Each specialisation offers the same three functions: Desc for the type's description, To for
// reading and From for writing. From throws TypeError when the value does not fit, and a type
// without a specialisation fails to compile when it is registered.
template <>
struct FieldTraits<bool> {
  static TypeDesc Desc() { return {TypeDesc::Kind::Bool}; }
  static Value To(bool v) { return v; }
  static bool From(const Value& v) { return ValueToBool(v); }
};
template <>
struct FieldTraits<int> {
  static TypeDesc Desc() { return {TypeDesc::Kind::Int}; }
  static Value To(int v) { return v; }
  static int From(const Value& v) { return ValueToInt(v); }
};
template <>
struct FieldTraits<float> {
  static TypeDesc Desc() { return {TypeDesc::Kind::Float}; }
  static Value To(float v) { return v; }
  static float From(const Value& v) { return ValueToFloat(v); }
};
// Shares the Float kind with float, so a description alone does not tell the two apart; the
// precision is decided by From.
template <>
struct FieldTraits<double> {
  static TypeDesc Desc() { return {TypeDesc::Kind::Float}; }
  static Value To(double v) { return v; }
  static double From(const Value& v) { return ValueToDouble(v); }
};
template <>
struct FieldTraits<std::string> {
  static TypeDesc Desc() { return {TypeDesc::Kind::Text}; }
  static Value To(const std::string& v) { return v; }
  static std::string From(const Value& v) { return ValueToText(v); }
};
template <>
struct FieldTraits<Vec2> {
  static TypeDesc Desc() { return {TypeDesc::Kind::Vec2}; }
  static Value To(Vec2 v) { return v; }
  static Vec2 From(const Value& v);
};
template <>
struct FieldTraits<Vec3> {
  static TypeDesc Desc() { return {TypeDesc::Kind::Vec3}; }
  static Value To(Vec3 v) { return v; }
  static Vec3 From(const Value& v);
};
template <>
struct FieldTraits<Color> {
  static TypeDesc Desc() { return {TypeDesc::Kind::Color}; }
  static Value To(Color v) { return v; }
  static Color From(const Value& v);
};

// A rect travels as [x, y, width, height].
template <>
struct FieldTraits<Rect> {
  // Described as a plain list of floats, so a reader of the description does not learn the length.
  // The count of four is enforced in From.
  static TypeDesc Desc() {
    TypeDesc d{TypeDesc::Kind::List};
    d.element = std::make_shared<TypeDesc>(TypeDesc{TypeDesc::Kind::Float});
    return d;
  }
  static Value To(Rect r) { return ValueList{r.x, r.y, r.width, r.height}; }
  static Rect From(const Value& v);
};

Ref<Object> ValueToObject(const Value& v);  // none gives an empty handle

template <>
struct FieldTraits<Ref<GameObject>> {
  static TypeDesc Desc() {
    TypeDesc d{TypeDesc::Kind::Object};
    d.accepts = [](const Object* o) { return dynamic_cast<const GameObject*>(o) != nullptr; };
    d.typeName = [] { return std::string("GameObject"); };
    return d;
  }
  static Value To(const Ref<GameObject>& v) { return Ref<Object>(v); }
  static Ref<GameObject> From(const Value& v) {
    Ref<Object> o = ValueToObject(v);
    // An empty handle skips the test and passes through, so a reference can be cleared. A handle
    // to anything other than a GameObject is refused here and does not quietly turn into an empty
    // one.
    if (o && !dynamic_cast<GameObject*>(o.get())) throw TypeError("expected an object, got a component");
    return o.As<GameObject>();
  }
};

std::string ClassNameOf(const std::type_info& type);

template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static TypeDesc Desc() {
    TypeDesc d{TypeDesc::Kind::Component};
    d.accepts = [](const Object* o) { return dynamic_cast<const C*>(o) != nullptr; };
    // The name is looked up when it is asked for, not when the description is built, because C may
    // register later than the class that has this field.
    d.typeName = [] { return ClassNameOf(typeid(C)); };
    return d;
  }
  static Value To(const Ref<C>& v) { return Ref<Object>(v); }
  static Ref<C> From(const Value& v) {
    Ref<Object> o = ValueToObject(v);
    if (o && !dynamic_cast<C*>(o.get())) throw TypeError("expected a " + ClassNameOf(typeid(C)) + " component");
    return o.template As<C>();
  }
};

template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static TypeDesc Desc() {
    TypeDesc d{TypeDesc::Kind::Asset};
    d.acceptsAsset = [](const Asset* a) { return dynamic_cast<const A*>(a) != nullptr; };
    d.typeName = [] { return std::string(A::kKind); };
    return d;
  }
  // Drops const from the asset type, so that a field holding a pointer to a const asset converts
  // to AssetPtr as well.
  static Value To(const std::shared_ptr<A>& v) { return AssetPtr(std::const_pointer_cast<std::remove_const_t<A>>(v)); }
  static std::shared_ptr<A> From(const Value& v) {
    if (v.IsNone()) return nullptr;
    const AssetPtr* a = v.TryGet<AssetPtr>();
    if (!a) throw TypeError(std::string("expected a ") + A::kKind);
    // A none value and a null asset pointer both clear the field; an asset of another type throws
    // and names the asset it got.
    if (!*a) return nullptr;
    auto typed = std::dynamic_pointer_cast<A>(*a);
    if (!typed) throw TypeError(std::string("expected a ") + A::kKind + ", got " + (*a)->name());
    return typed;
  }
};

template <>
struct FieldTraits<BindingPtr> {
  static TypeDesc Desc() { return {TypeDesc::Kind::Binding}; }
  static Value To(const BindingPtr& b) { return b; }
  static BindingPtr From(const Value& v) {
    if (v.IsNone()) return nullptr;
    const BindingPtr* b = v.TryGet<BindingPtr>();
    if (!b) throw TypeError("expected a binding");
    return *b;
  }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static TypeDesc Desc() {
    TypeDesc d{TypeDesc::Kind::List};
    // Built from the element's own description, so nested lists work: a vector of vectors of int
    // gives List of List of Int.
    d.element = std::make_shared<TypeDesc>(FieldTraits<E>::Desc());
    return d;
  }
  static Value To(const std::vector<E>& v) {
    ValueList out;
    out.reserve(v.size());
    for (const auto& e : v) out.push_back(FieldTraits<E>::To(e));
    return out;
  }
  static std::vector<E> From(const Value& v) {
    if (v.IsNone()) return {};
    const ValueList* list = v.TryGet<ValueList>();
    if (!list) throw TypeError("expected a list");
    std::vector<E> out;
    out.reserve(list->size());
    // The new vector is completed before it is returned, so an element that fails to convert
    // throws while the field still holds its old content.
    for (const auto& e : *list) out.push_back(FieldTraits<E>::From(e));
    return out;
  }
};

template <class T>
using Bare = std::remove_cvref_t<T>;

// Maps a single parameter type to its argument kind after removing const and references, so const
// std::string& gives Text and double gives Float. Other types stop the build; the assertion
// depends on B so that it fires just when such a type is used.
template <class A>
constexpr OpInfo::Arg ArgKindOf() {
  using B = Bare<A>;
  if constexpr (std::is_same_v<B, bool>) return OpInfo::Arg::Bool;
  else if constexpr (std::is_same_v<B, int>) return OpInfo::Arg::Int;
  else if constexpr (std::is_same_v<B, float> || std::is_same_v<B, double>) return OpInfo::Arg::Float;
  else if constexpr (std::is_same_v<B, std::string>) return OpInfo::Arg::Text;
  else static_assert(sizeof(B) == 0, "operations take one bool, int, float or text argument");
}

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // `member` may be one of a base class's (a plain struct of fields the class takes in).
  template <class F, class C>
  ClassBuilder& field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "a field of the class or of one of its bases");
    FieldInfo f;
    f.name = name;
    f.type = FieldTraits<F>::Desc();
    f.get = [member](const Component& c) { return FieldTraits<F>::To(static_cast<const T&>(c).*member); };
    f.set = [member](Component& c, const Value& v) { static_cast<T&>(c).*member = FieldTraits<F>::From(v); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A static field of the class (for example a flag shared by every instance).
  template <class F>
  ClassBuilder& staticField(const char* name, F* variable) {
    FieldInfo f;
    f.name = name;
    f.type = FieldTraits<F>::Desc();
    // The component is ignored, since the captured pointer leads straight to the shared variable.
    f.get = [variable](const Component&) { return FieldTraits<F>::To(*variable); };
    f.set = [variable](Component&, const Value& v) { *variable = FieldTraits<F>::From(v); };
    f.isStatic = true;
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field computed by a getter, optionally written through a setter.
  template <class F>
  ClassBuilder& property(const char* name, std::function<F(const T&)> getter,
                         std::function<void(T&, F)> setter = nullptr) {
    FieldInfo f;
    f.name = name;
    f.type = FieldTraits<F>::Desc();
    f.get = [getter](const Component& c) { return FieldTraits<F>::To(getter(static_cast<const T&>(c))); };
    // Without a setter, set stays an empty function, which marks the property as read-only;
    // callers must test it before calling.
    if (setter) {
      f.set = [setter](Component& c, const Value& v) { setter(static_cast<T&>(c), FieldTraits<F>::From(v)); };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // The two overloads accept plain and const methods, and wrap either in a callable that takes the
  // object first, so AddOp handles a single shape.
  template <class R, class... A>
  ClassBuilder& op(const char* name, R (T::*method)(A...)) {
    return AddOp<R, A...>(name, [method](T& t, auto&&... a) -> R { return (t.*method)(a...); });
  }
  template <class R, class... A>
  ClassBuilder& op(const char* name, R (T::*method)(A...) const) {
    return AddOp<R, A...>(name, [method](T& t, auto&&... a) -> R { return (t.*method)(a...); });
  }

  // The class's static instance slot, so that tools can reach "the" live instance.
  template <class S>
  ClassBuilder& instanceSlot(S* slot) {
    // Captures the address of the slot and not its content, so each call reports whichever
    // instance is in the slot at that moment. The slot must therefore live as long as the
    // registry, as a static member does.
    info_.instanceSlot = [slot]() -> Ref<Component> { return Ref<Component>(SlotGet(*slot)); };
    return *this;
  }

  template <class B>
  ClassBuilder& base() {
    static_assert(std::is_base_of_v<B, T>);
    // Stores just the type, so the base class may register before or after this one.
    info_.baseType = typeid(B);
    return *this;
  }

  ClassBuilder& summary(std::vector<std::string> fieldNames) {
    info_.summaryFields = std::move(fieldNames);
    return *this;
  }

 private:
  template <class S>
  static Component* SlotGet(const Ref<S>& r) { return r.get(); }
  template <class S>
  static Component* SlotGet(S* const& p) { return p; }

  // Expands the list into one converted argument per parameter. The indexing is unchecked, so the
  // caller must have compared the list size with the parameter count. C++ leaves the order of
  // these conversions open, so with two bad arguments either error may be the one thrown.
  template <class... A, class Call, size_t... I>
  static decltype(auto) CallWithList(Call& call, T& t, const ValueList& list, std::index_sequence<I...>) {
    return call(t, FieldTraits<Bare<A>>::From(list[I])...);
  }

  template <class R, class... A, class Call>
  ClassBuilder& AddOp(const char* name, Call call) {
    OpInfo o;
    o.name = name;
    // No parameter leaves arg at None, one gives its own kind, and more give List. A method taking
    // (int, float) thus gets List with argTypes Int and Float, while one taking (int) gets Int and
    // an empty argTypes.
    if constexpr (sizeof...(A) == 1) o.arg = (ArgKindOf<A>(), ...);
    if constexpr (sizeof...(A) > 1) {
      o.arg = OpInfo::Arg::List;
      o.argTypes = {FieldTraits<Bare<A>>::Desc()...};
    }
    o.returnsSequence = std::is_same_v<R, Sequence>;
    o.returnsValue = !std::is_void_v<R> && !o.returnsSequence;
    // An owned copy of the name, because the lambda below stays in the registry and needs it for
    // error texts and for starting sequences.
    std::string label = name;
    o.invoke = [call, label](Component& c, const Value& arg) -> Value {
      T& t = static_cast<T&>(c);
      // Returns exactly what the method returns, void and references included, so the branches
      // below can share one way of calling it.
      auto run = [&]() -> decltype(auto) {
        if constexpr (sizeof...(A) == 0) {
          (void)arg;
          return call(t);
        } else if constexpr (sizeof...(A) == 1) {
          return call(t, FieldTraits<Bare<A>>::From(arg)...);
        } else {
          const ValueList* list = arg.TryGet<ValueList>();
          // A method with two parameters accepts a list of exactly two; a list of three, or a
          // value that is no list, throws "takes 2 arguments".
          if (!list || list->size() != sizeof...(A)) {
            throw TypeError(label + " takes " + std::to_string(sizeof...(A)) + " arguments");
          }
          return CallWithList<A...>(call, t, *list, std::index_sequence_for<A...>{});
        }
      };
      if constexpr (std::is_void_v<R>) {
        run();
        return {};
      } else if constexpr (std::is_same_v<R, Sequence>) {
        // The method call just produces the sequence. StartSequence receives it under the
        // operation's name, and the caller of invoke gets none.
        c.StartSequence(run(), label);
        return {};
      } else {
        return FieldTraits<Bare<R>>::To(run());
      }
    };
    // Offered only when no arguments are needed, because makeSequence has no way to receive any.
    if constexpr (std::is_same_v<R, Sequence> && sizeof...(A) == 0) {
      o.makeSequence = [call](Component& c) -> Sequence { return call(static_cast<T&>(c)); };
    }
    info_.ops.push_back(std::move(o));
    return *this;
  }

  ClassInfo& info_;
};

template <class T>
bool Registry::Add(const char* name) {
  auto info = std::make_unique<ClassInfo>();
  info->name = name;
  info->type = typeid(T);
  // An abstract class, or one without a default constructor, keeps create empty. It can still
  // serve as a base or be looked up, but the scene loader refuses to create it.
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  info->isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
  info->updates = HasOwnUpdate<T>();
  // Stored before Register runs, so the builder writes into the final object and a duplicate class
  // stops the program before its Register is called.
  ClassInfo& stored = Get().Insert(std::move(info));
  ClassBuilder<T> builder(stored);
  T::Register(builder);
  return true;
}

}  // namespace engine

// One registration per class, in the class's source file.
#define ENGINE_REGISTER(Type) \
  [[maybe_unused]] static const bool engine_registered_##Type = ::engine::Registry::Add<Type>(#Type)
