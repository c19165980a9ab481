#include "platform/android/jni_bridge.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace android {

namespace {

constexpr jint kVersion = JNI_VERSION_1_8;
constexpr const char* kMembersClass = "com/shocker/jni/Members";


// Pops the local frame on every way out of a call; a result to keep is made global first.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    if (env_->PushLocalFrame(capacity) != 0) {
      env_->ExceptionClear();
      throw BridgeError("java.lang.OutOfMemoryError: no room for a local frame");
    }
  }
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// Detaches, when the thread ends, a thread that the bridge attached.
struct Attachment {
  JavaVM* vm = nullptr;
  ~Attachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local Attachment attachment;

// UTF-8 to Java's UTF-16 and back; bytes that are not UTF-8 become U+FFFD.
std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      len = 4;
      cp = c & 0x07;
    } else {
      len = 0;
    }
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      cp = 0xFFFD;
      len = 1;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

jstring NewText(JNIEnv* env, std::string_view s) {
  const std::u16string u = ToUtf16(s);
  return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

std::string TextOf(JNIEnv* env, jstring s) {
  if (!s) return {};
  const jsize n = env->GetStringLength(s);
  std::u16string u(static_cast<size_t>(n), u'\0');
  env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
  std::string out;
  out.reserve(u.size());
  for (size_t i = 0; i < u.size(); ++i) {
    uint32_t cp = u[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

const char* KindCode(const JavaValue& v) {
  switch (TypeOf(v)) {
    case JavaType::Bool: return "Z";
    case JavaType::Int: return "I";
    case JavaType::Long: return "J";
    case JavaType::Float: return "F";
    case JavaType::LongArray: return "[J";
    case JavaType::Text: return "T";
    case JavaType::TextArray: return "[T";
    case JavaType::Object: return "L";
    case JavaType::Void: break;
  }
  return "?";
}

std::string Dotted(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '/') c = '.';
  }
  return out;
}

}  // namespace

JniBridge::JniBridge(JavaVM* vm) : vm_(vm) {
  JNIEnv* env = Env();
  LocalFrame frame(env, 8);
  auto global = [&](const char* name) {
    jclass local = env->FindClass(name);
    ThrowIfPending(env);
    return static_cast<jclass>(env->NewGlobalRef(local));
  };
  string_ = global("java/lang/String");
  object_ = global("java/lang/Object");
  class_ = global("java/lang/Class");
  members_ = global(kMembersClass);
  signature_ = env->GetStaticMethodID(members_, "signature",
                                      "(Ljava/lang/Class;ILjava/lang/String;[Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/String;");
  ThrowIfPending(env);
  describe_ = env->GetStaticMethodID(members_, "describe", "(Ljava/lang/Throwable;)Ljava/lang/String;");
  ThrowIfPending(env);
  nameOf_ = env->GetStaticMethodID(members_, "nameOf", "(Ljava/lang/Object;)Ljava/lang/String;");
  ThrowIfPending(env);
}

JniBridge::~JniBridge() {
  JNIEnv* env = nullptr;
  try {
    env = Env();
  } catch (...) {
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [id, ref] : refs_) env->DeleteGlobalRef(ref);
  refs_.clear();
  for (jclass c : {members_, string_, object_, class_}) {
    if (c) env->DeleteGlobalRef(c);
  }
}

JNIEnv* JniBridge::Env() {
  void* env = nullptr;
  const jint rc = vm_->GetEnv(&env, kVersion);
  if (rc == JNI_OK) return static_cast<JNIEnv*>(env);
  if (rc != JNI_EDETACHED) throw BridgeError("the Java VM does not offer JNI " + std::to_string(kVersion));
  JavaVMAttachArgs args{kVersion, const_cast<char*>("shocker native"), nullptr};
  if (vm_->AttachCurrentThreadAsDaemon(&env, &args) != JNI_OK) throw BridgeError("this thread cannot be attached to the Java VM");
  attachment.vm = vm_;
  return static_cast<JNIEnv*>(env);
}

size_t JniBridge::LiveRefs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refs_.size();
}

jobject JniBridge::Lookup(RefId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = refs_.find(id);
  if (it == refs_.end()) throw BridgeError("a reference that was already given back was used");
  return it->second;
}

RefId JniBridge::Keep(JNIEnv* env, jobject local) {
  if (!local) return 0;
  jobject global = env->NewGlobalRef(local);
  if (!global) throw BridgeError("java.lang.OutOfMemoryError: no room for a global reference");
  std::lock_guard<std::mutex> lock(mutex_);
  const RefId id = next_++;
  refs_.emplace(id, global);
  return id;
}

void JniBridge::DoRelease(RefId id) noexcept {
  jobject ref = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = refs_.find(id);
    if (it == refs_.end()) return;
    ref = it->second;
    refs_.erase(it);
  }
  try {
    Env()->DeleteGlobalRef(ref);
  } catch (...) {
    // A thread that cannot attach cannot delete; the reference stays with the VM.
  }
}

std::string JniBridge::Describe(JNIEnv* env, jthrowable t) {
  auto text = static_cast<jstring>(env->CallStaticObjectMethod(members_, describe_, t));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "java.lang.Throwable (its description failed too)";
  }
  return TextOf(env, text);
}

void JniBridge::ThrowIfPending(JNIEnv* env) {
  if (!env->ExceptionCheck()) return;
  jthrowable t = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string text = Describe(env, t);
  env->DeleteLocalRef(t);
  throw BridgeError(text);
}

std::string JniBridge::ClassNameOf(JNIEnv* env, jobject o) {
  auto name = static_cast<jstring>(env->CallStaticObjectMethod(members_, nameOf_, o));
  ThrowIfPending(env);
  return TextOf(env, name);
}

RefId JniBridge::DoFindClass(std::string_view className) {
  JNIEnv* env = Env();
  LocalFrame frame(env, 4);
  std::string slashed(className);
  for (char& c : slashed) {
    if (c == '.') c = '/';
  }
  jclass found = env->FindClass(slashed.c_str());
  if (env->ExceptionCheck()) {
    // JNI reports a class it cannot find as NoClassDefFoundError with the slashed name; the
    // bridge's callers know Java's ClassNotFoundException with the dotted one.
    env->ExceptionClear();
    throw BridgeError("java.lang.ClassNotFoundException: " + Dotted(className));
  }
  return Keep(env, found);
}

JavaValue JniBridge::Result(JNIEnv* env, const std::string& type, const jvalue& value, std::string_view name) {
  auto nullResult = [&](const char* kind) {
    return BridgeError("java.lang.NullPointerException: " + std::string(name) + " gave a null " + kind);
  };
  switch (type[0]) {
    case 'V': return JavaValue();
    case 'Z': return JavaValue(std::in_place_type<bool>, value.z == JNI_TRUE);
    case 'B': return JavaValue(std::in_place_type<int32_t>, value.b);
    case 'C': return JavaValue(std::in_place_type<int32_t>, value.c);
    case 'S': return JavaValue(std::in_place_type<int32_t>, value.s);
    case 'I': return JavaValue(std::in_place_type<int32_t>, value.i);
    case 'J': return JavaValue(std::in_place_type<int64_t>, value.j);
    case 'F': return JavaValue(std::in_place_type<float>, value.f);
    case 'D': throw BridgeError(std::string(name) + " gives double, which the bridge does not pass");
    default: break;
  }
  if (type == "Ljava/lang/String;") {
    if (!value.l) throw nullResult("String");
    return JavaValue(std::in_place_type<std::string>, TextOf(env, static_cast<jstring>(value.l)));
  }
  if (type == "[J") {
    if (!value.l) throw nullResult("long[]");
    auto array = static_cast<jlongArray>(value.l);
    std::vector<int64_t> out(static_cast<size_t>(env->GetArrayLength(array)));
    if (!out.empty()) env->GetLongArrayRegion(array, 0, static_cast<jsize>(out.size()), reinterpret_cast<jlong*>(out.data()));
    return JavaValue(std::in_place_type<std::vector<int64_t>>, std::move(out));
  }
  if (type == "[Ljava/lang/String;") {
    if (!value.l) throw nullResult("String[]");
    auto array = static_cast<jobjectArray>(value.l);
    const jsize n = env->GetArrayLength(array);
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
      auto element = static_cast<jstring>(env->GetObjectArrayElement(array, i));
      out.push_back(TextOf(env, element));
      env->DeleteLocalRef(element);
    }
    return JavaValue(std::in_place_type<std::vector<std::string>>, std::move(out));
  }
  return ObjectHandle{Keep(env, value.l)};
}

JavaValue JniBridge::DoInvoke(CallKind kind, RefId target, std::string_view name, const std::vector<JavaValue>& args) {
  JNIEnv* env = Env();
  LocalFrame frame(env, static_cast<jint>(16 + 2 * args.size()));
  jobject self = Lookup(target);
  const bool onClass = kind != CallKind::Method;
  if (onClass && !env->IsInstanceOf(self, class_)) {
    throw BridgeError("static member " + std::string(name) + " reached through an object of " + ClassNameOf(env, self));
  }
  jclass owner = onClass ? static_cast<jclass>(self) : env->GetObjectClass(self);

  // The member Java declares for these arguments.
  const auto n = static_cast<jsize>(args.size());
  jobjectArray kinds = env->NewObjectArray(n, string_, nullptr);
  jobjectArray objects = env->NewObjectArray(n, object_, nullptr);
  ThrowIfPending(env);
  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const JavaValue& a = args[i];
    const auto at = static_cast<jsize>(i);
    env->SetObjectArrayElement(kinds, at, env->NewStringUTF(KindCode(a)));
    jvalue& v = values[i];
    switch (TypeOf(a)) {
      case JavaType::Bool: v.z = std::get<bool>(a) ? JNI_TRUE : JNI_FALSE; break;
      case JavaType::Int: v.i = std::get<int32_t>(a); break;
      case JavaType::Long: v.j = std::get<int64_t>(a); break;
      case JavaType::Float: v.f = std::get<float>(a); break;
      case JavaType::LongArray: {
        const auto& list = std::get<std::vector<int64_t>>(a);
        jlongArray array = env->NewLongArray(static_cast<jsize>(list.size()));
        ThrowIfPending(env);
        if (!list.empty()) env->SetLongArrayRegion(array, 0, static_cast<jsize>(list.size()), reinterpret_cast<const jlong*>(list.data()));
        v.l = array;
        break;
      }
      case JavaType::Text: v.l = NewText(env, std::get<std::string>(a)); break;
      case JavaType::TextArray: {
        const auto& list = std::get<std::vector<std::string>>(a);
        jobjectArray array = env->NewObjectArray(static_cast<jsize>(list.size()), string_, nullptr);
        ThrowIfPending(env);
        for (size_t k = 0; k < list.size(); ++k) {
          jstring s = NewText(env, list[k]);
          env->SetObjectArrayElement(array, static_cast<jsize>(k), s);
          env->DeleteLocalRef(s);
        }
        v.l = array;
        break;
      }
      case JavaType::Object: {
        const RefId id = std::get<ObjectHandle>(a).id;
        v.l = id ? Lookup(id) : nullptr;
        env->SetObjectArrayElement(objects, at, v.l);
        break;
      }
      case JavaType::Void: throw BridgeError("an argument without a value was passed to " + std::string(name));
    }
    ThrowIfPending(env);
  }
  static constexpr jint kNumbers[] = {0, 1, 3, 2};  // Method, StaticMethod, StaticField, Constructor
  auto signatureText = static_cast<jstring>(env->CallStaticObjectMethod(
      members_, signature_, owner, kNumbers[static_cast<int>(kind)], NewText(env, name), kinds, objects));
  ThrowIfPending(env);
  const std::string signature = TextOf(env, signatureText);
  const std::string memberName = kind == CallKind::Constructor ? "<init>" : std::string(name);

  jvalue result{};
  if (kind == CallKind::StaticField) {
    jfieldID field = env->GetStaticFieldID(owner, memberName.c_str(), signature.c_str());
    ThrowIfPending(env);
    switch (signature[0]) {
      case 'Z': result.z = env->GetStaticBooleanField(owner, field); break;
      case 'B': result.b = env->GetStaticByteField(owner, field); break;
      case 'C': result.c = env->GetStaticCharField(owner, field); break;
      case 'S': result.s = env->GetStaticShortField(owner, field); break;
      case 'I': result.i = env->GetStaticIntField(owner, field); break;
      case 'J': result.j = env->GetStaticLongField(owner, field); break;
      case 'F': result.f = env->GetStaticFloatField(owner, field); break;
      case 'D': result.d = env->GetStaticDoubleField(owner, field); break;
      default: result.l = env->GetStaticObjectField(owner, field); break;
    }
    ThrowIfPending(env);
    return Result(env, signature, result, name);
  }

  const bool isStatic = kind == CallKind::StaticMethod;
  jmethodID method = isStatic ? env->GetStaticMethodID(owner, memberName.c_str(), signature.c_str())
                              : env->GetMethodID(owner, memberName.c_str(), signature.c_str());
  ThrowIfPending(env);
  const jvalue* a = values.data();
  if (kind == CallKind::Constructor) {
    jobject made = env->NewObjectA(owner, method, a);
    ThrowIfPending(env);
    return ObjectHandle{Keep(env, made)};
  }
  const std::string returns = signature.substr(signature.find(')') + 1);
  switch (returns[0]) {
    case 'V': isStatic ? env->CallStaticVoidMethodA(owner, method, a) : env->CallVoidMethodA(self, method, a); break;
    case 'Z': result.z = isStatic ? env->CallStaticBooleanMethodA(owner, method, a) : env->CallBooleanMethodA(self, method, a); break;
    case 'B': result.b = isStatic ? env->CallStaticByteMethodA(owner, method, a) : env->CallByteMethodA(self, method, a); break;
    case 'C': result.c = isStatic ? env->CallStaticCharMethodA(owner, method, a) : env->CallCharMethodA(self, method, a); break;
    case 'S': result.s = isStatic ? env->CallStaticShortMethodA(owner, method, a) : env->CallShortMethodA(self, method, a); break;
    case 'I': result.i = isStatic ? env->CallStaticIntMethodA(owner, method, a) : env->CallIntMethodA(self, method, a); break;
    case 'J': result.j = isStatic ? env->CallStaticLongMethodA(owner, method, a) : env->CallLongMethodA(self, method, a); break;
    case 'F': result.f = isStatic ? env->CallStaticFloatMethodA(owner, method, a) : env->CallFloatMethodA(self, method, a); break;
    case 'D': result.d = isStatic ? env->CallStaticDoubleMethodA(owner, method, a) : env->CallDoubleMethodA(self, method, a); break;
    default: result.l = isStatic ? env->CallStaticObjectMethodA(owner, method, a) : env->CallObjectMethodA(self, method, a); break;
  }
  ThrowIfPending(env);
  return Result(env, returns, result, name);
}

}  // namespace android
