#include "platform/android/java_bridge.h"

namespace android {

const char* JavaTypeName(JavaType type) {
  switch (type) {
    case JavaType::Void: return "void";
    case JavaType::Bool: return "boolean";
    case JavaType::Int: return "int";
    case JavaType::Long: return "long";
    case JavaType::LongArray: return "long[]";
    case JavaType::Text: return "String";
    case JavaType::TextArray: return "String[]";
    case JavaType::Object: return "Object";
    case JavaType::Float: return "float";
  }
  return "?";
}

JavaType TypeOf(const JavaValue& value) {
  // The variant's alternatives are listed in JavaType's order.
  return static_cast<JavaType>(value.index());
}

std::string DescribeArgs(const std::vector<JavaValue>& args) {
  std::string out = "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += JavaTypeName(TypeOf(args[i]));
  }
  return out + ")";
}

RefId JavaBridge::Target(const JavaRef& ref, std::string_view member) {
  // Tested first because a null reference has no bridge either and would otherwise be reported as
  // another bridge's.
  if (ref.IsNull()) {
    throw BridgeError("java.lang.NullPointerException: " + std::string(member) + " reached through a null reference");
  }
  if (ref.bridge_ != this) throw BridgeError("a reference of another bridge was passed for " + std::string(member));
  return ref.id();
}

void JavaBridge::ResultMismatch(std::string_view member, JavaType wanted, JavaValue&& got) {
  // Give back an object result before failing, so that the mismatch leaks nothing.
  if (auto* o = std::get_if<ObjectHandle>(&got)) Adopt(o->id);
  throw BridgeError(std::string(member) + " gives " + JavaTypeName(TypeOf(got)) + ", not " + JavaTypeName(wanted));
}

}  // namespace android
