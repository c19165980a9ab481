#pragma once
// The Java bridge: Java classes and objects reached by name, methods called with typed
// arguments and typed results.
//
//   android::JavaRef intentClass = bridge.FindClass("android.content.Intent");
//   std::string view = bridge.GetStatic<std::string>(intentClass, "ACTION_VIEW");
//   android::JavaRef intent = bridge.New(intentClass, view);
//   bridge.Call(intent, "setType", "text/plain");          // result dropped
//
// Every reference the bridge hands out is a JavaRef, which gives the reference back when it
// goes out of scope, also when a later step throws. The bridge counts the references that
// are live, so a leak shows. Failures on the Java side (a missing class, method or field, an
// exception thrown by the method) arrive as BridgeError with the Java exception's text.
//
// The simulated phone's bridge is used on the main thread only; the JNI backend takes calls
// from any thread (see jni_bridge.h). A bridge outlives every reference it handed out.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace android {

struct BridgeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using RefId = uint64_t;  // 0 is Java's null

class JavaBridge;

// One reference to a Java class or object; empty (null) when default-made or moved from.
class JavaRef {
 public:
  JavaRef() = default;
  JavaRef(JavaRef&& other) noexcept : bridge_(other.bridge_), id_(other.id_) {
    other.bridge_ = nullptr;
    other.id_ = 0;
  }
  JavaRef& operator=(JavaRef&& other) noexcept {
    if (this != &other) {
      Reset();
      bridge_ = std::exchange(other.bridge_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  JavaRef(const JavaRef&) = delete;
  JavaRef& operator=(const JavaRef&) = delete;
  ~JavaRef() { Reset(); }

  // Gives the reference back now; the handle is null afterwards.
  void Reset() noexcept;
  bool IsNull() const { return id_ == 0; }
  explicit operator bool() const { return id_ != 0; }
  RefId id() const { return id_; }

 private:
  friend class JavaBridge;
  JavaRef(JavaBridge* bridge, RefId id) : bridge_(id ? bridge : nullptr), id_(id) {}

  JavaBridge* bridge_ = nullptr;
  RefId id_ = 0;
};

// The kinds of value that cross the bridge.
enum class JavaType { Void, Bool, Int, Long, LongArray, Text, TextArray, Object, Float };
const char* JavaTypeName(JavaType type);  // Java's spelling: "boolean", "long[]", "String"...

// An object as it crosses the bridge: in an argument it is borrowed (the caller keeps its
// reference); in a result it is a new reference that the bridge wraps at once.
struct ObjectHandle {
  RefId id = 0;
};

using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, std::vector<int64_t>, std::string,
                               std::vector<std::string>, ObjectHandle, float>;
JavaType TypeOf(const JavaValue& value);
// "(String, boolean)": argument kinds for messages.
std::string DescribeArgs(const std::vector<JavaValue>& args);

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  JavaRef FindClass(std::string_view className) { return Adopt(DoFindClass(className)); }

  // An instance method. R is void (any result dropped), bool, int32_t, int64_t, float, std::string,
  // std::vector<std::string>, std::vector<int64_t> or JavaRef; a result of another kind is
  // a BridgeError. Arguments: bool, int32_t, int64_t, float, texts, std::vector<int64_t>,
  // std::vector<std::string>, JavaRef (borrowed) or nullptr (a null object).
  template <class R = void, class... A>
  R Call(const JavaRef& object, std::string_view method, const A&... args) {
    RefId target = Target(object, method);
    std::vector<JavaValue> list{ToJava(args)...};
    return Convert<R>(DoInvoke(CallKind::Method, target, method, list), method);
  }

  template <class R = void, class... A>
  R CallStatic(const JavaRef& javaClass, std::string_view method, const A&... args) {
    RefId target = Target(javaClass, method);
    std::vector<JavaValue> list{ToJava(args)...};
    return Convert<R>(DoInvoke(CallKind::StaticMethod, target, method, list), method);
  }

  template <class R>
  R GetStatic(const JavaRef& javaClass, std::string_view field) {
    static_assert(!std::is_void_v<R>, "a field has a value");
    RefId target = Target(javaClass, field);
    std::vector<JavaValue> none;
    return Convert<R>(DoInvoke(CallKind::StaticField, target, field, none), field);
  }

  // A new object of the class, made by the constructor that takes these arguments.
  template <class... A>
  JavaRef New(const JavaRef& javaClass, const A&... args) {
    RefId target = Target(javaClass, "<init>");
    std::vector<JavaValue> list{ToJava(args)...};
    return Convert<JavaRef>(DoInvoke(CallKind::Constructor, target, "<init>", list), "<init>");
  }

  // References handed out and not yet given back.
  virtual size_t LiveRefs() const = 0;

 protected:
  enum class CallKind { Method, StaticMethod, StaticField, Constructor };

  // The backend. Object results are new references, owned by the caller from then on; a
  // failure throws BridgeError and hands out nothing.
  virtual RefId DoFindClass(std::string_view className) = 0;
  virtual JavaValue DoInvoke(CallKind kind, RefId target, std::string_view name, const std::vector<JavaValue>& args) = 0;
  virtual void DoRelease(RefId id) noexcept = 0;

 private:
  friend class JavaRef;

  JavaRef Adopt(RefId id) { return JavaRef(this, id); }
  RefId Target(const JavaRef& ref, std::string_view member);
  [[noreturn]] void ResultMismatch(std::string_view member, JavaType wanted, JavaValue&& got);

  template <class T>
  static constexpr bool kUnsupported = false;

  template <class T>
  static JavaValue ToJava(const T& value) {
    using B = std::decay_t<T>;
    // Spelled out per kind: a text must never turn into a boolean on the way.
    if constexpr (std::is_same_v<B, bool>) return JavaValue(std::in_place_type<bool>, value);
    else if constexpr (std::is_same_v<B, int32_t>) return JavaValue(std::in_place_type<int32_t>, value);
    else if constexpr (std::is_same_v<B, int64_t>) return JavaValue(std::in_place_type<int64_t>, value);
    else if constexpr (std::is_same_v<B, float>) return JavaValue(std::in_place_type<float>, value);
    else if constexpr (std::is_same_v<B, std::vector<int64_t>>) return JavaValue(std::in_place_type<std::vector<int64_t>>, value);
    else if constexpr (std::is_same_v<B, std::vector<std::string>>) return JavaValue(std::in_place_type<std::vector<std::string>>, value);
    else if constexpr (std::is_same_v<B, JavaRef>) return JavaValue(std::in_place_type<ObjectHandle>, ObjectHandle{value.id()});
    else if constexpr (std::is_same_v<B, std::nullptr_t>) return JavaValue(std::in_place_type<ObjectHandle>);
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
      return JavaValue(std::in_place_type<std::string>, std::string_view(value));
    else static_assert(kUnsupported<B>, "the bridge passes bool, int32_t, int64_t, float, long[], texts, String[] and objects");
  }

  template <class R>
  static constexpr JavaType TypeFor() {
    if constexpr (std::is_same_v<R, bool>) return JavaType::Bool;
    else if constexpr (std::is_same_v<R, int32_t>) return JavaType::Int;
    else if constexpr (std::is_same_v<R, int64_t>) return JavaType::Long;
    else if constexpr (std::is_same_v<R, float>) return JavaType::Float;
    else if constexpr (std::is_same_v<R, std::vector<int64_t>>) return JavaType::LongArray;
    else if constexpr (std::is_same_v<R, std::string>) return JavaType::Text;
    else if constexpr (std::is_same_v<R, std::vector<std::string>>) return JavaType::TextArray;
    else if constexpr (std::is_same_v<R, JavaRef>) return JavaType::Object;
    else static_assert(kUnsupported<R>, "unsupported result type");
  }

  template <class R>
  R Convert(JavaValue&& result, std::string_view member) {
    if constexpr (std::is_void_v<R>) {
      // A result nobody asked for still holds a reference when it is an object.
      if (auto* o = std::get_if<ObjectHandle>(&result)) Adopt(o->id);
    } else if constexpr (std::is_same_v<R, JavaRef>) {
      if (auto* o = std::get_if<ObjectHandle>(&result)) return Adopt(o->id);
      ResultMismatch(member, JavaType::Object, std::move(result));
    } else {
      if (auto* v = std::get_if<R>(&result)) return std::move(*v);
      ResultMismatch(member, TypeFor<R>(), std::move(result));
    }
  }
};

inline void JavaRef::Reset() noexcept {
  if (bridge_ && id_) bridge_->DoRelease(id_);
  bridge_ = nullptr;
  id_ = 0;
}

}  // namespace android
