#include "platform/application/settings.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "platform/engine/input_limits.h"

namespace application {

namespace {

using Json = nlohmann::json;

// The length is compared first, so an empty part or one digit too many fails before any character
// is looked at.
bool IsDigits(std::string_view s, size_t count) {
  if (s.size() != count) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The cast to unsigned matters: where char is signed, UTF-8 bytes from 0x80 up would be negative
// and count as control characters.
bool HasControlOrSpace(std::string_view s) {
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Unlike HasControlOrSpace, this lets a plain space (0x20) through; the two keys are checked with
// it.
bool HasControl(std::string_view s) {
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Settings files are small; anything bigger is not one.
constexpr size_t kMaxSettingsBytes = 1u << 20;

std::string Quoted(const std::string& value) {
  return engine::ExcerptJson(Json(value));
}

// The field also goes into the exception unshortened, because LoadSettings looks it up in the
// overrides. Being noreturn, it lets Member dereference its iterator right after the check.
[[noreturn]] void Bad(const std::string& field, const std::string& problem) {
  throw SettingsError("bad setting \"" + engine::Excerpt(field) + "\": " + problem, field);
}

// Whether the document has a value at a field's path ("adUnits.banner[0]" looks for
// adUnits, then banner in it).
bool HasField(const Json& doc, const std::string& field) {
  const Json* at = &doc;
  size_t start = 0;
  while (start < field.size()) {
    size_t end = field.find_first_of(".[", start);
    const std::string name = field.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!at->is_object()) return false;
    // A null counts as found. merge_patch takes a null as an order to drop the field, so the
    // "missing" error that follows is put down to the overrides.
    auto it = at->find(name);
    if (it == at->end()) return false;
    at = &*it;
    // An index ends the search, since merging replaces a list whole and its items come from the
    // same file. For "adUnits.banner[0]" the first round steps into adUnits, the second stops at
    // "[" after finding banner.
    if (end == std::string::npos || field[end] == '[') return true;
    start = end + 1;
  }
  return true;
}

// The prefix is empty for the document and "adUnits." for the nested object, so the error carries
// the full path. Callers check first that they pass a JSON object.
void RefuseUnknown(const Json& object, const std::string& prefix, std::initializer_list<const char*> known) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (!found) Bad(prefix + it.key(), "unknown field");
  }
}

// The reference points into the object, so it is good only while the document lives unchanged. A
// null passes here and is refused by the type check that follows.
const Json& Member(const Json& object, const std::string& prefix, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) Bad(prefix + name, "missing");
  return *it;
}

std::string Text(const Json& value, const std::string& field) {
  if (!value.is_string()) Bad(field, "must be a text");
  return value.get<std::string>();
}

std::string UnitId(const Json& value, const std::string& field) {
  std::string id = Text(value, field);
  if (!IsUnitId(id)) Bad(field, Quoted(id) + " is not a unit id (ca-app-pub- followed by 16 digits, / and 10 digits)");
  return id;
}

// The list must have exactly N items. With N = 3, nativeTiles refuses two or four ids, and a bad
// second id is reported as "adUnits.nativeTiles[1]".
template <size_t N>
std::array<std::string, N> UnitIds(const Json& value, const std::string& field) {
  if (!value.is_array() || value.size() != N) Bad(field, "must be a list of " + std::to_string(N) + " unit id" + (N == 1 ? "" : "s"));
  std::array<std::string, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = UnitId(value[i], field + "[" + std::to_string(i) + "]");
  return out;
}

std::string Address(const Json& value, const std::string& field) {
  std::string a = Text(value, field);
  if (!IsAllowedAddress(a)) Bad(field, Quoted(a) + " is not an http, https, market or mailto address");
  return a;
}

// The value is never part of a message: it is a key.
Secret Key(const Json& value, const std::string& field, const char* variable, const Environment& environment) {
  // An Environment is a std::function and may be empty; calling an empty one throws, so it is
  // tested first.
  if (environment) {
    // A variable set to an empty text counts as unset, and the file's key is used. When the
    // variable wins, the file's value is not looked at, not even its type, but SettingsFromJson
    // still needs the field to be present.
    if (std::optional<std::string> fromEnv = environment(variable); fromEnv && !fromEnv->empty()) {
      if (HasControl(*fromEnv)) Bad(field, std::string("the value of ") + variable + " has control characters");
      return Secret(*fromEnv, std::string("environment variable ") + variable);
    }
  }
  // An empty text is accepted and gives an empty Secret, which Describe shows as "(not set)".
  if (!value.is_string()) Bad(field, "must be a text");
  std::string key = value.get<std::string>();
  if (HasControl(key)) Bad(field, "has control characters");
  return Secret(std::move(key), "settings file");
}

// Takes a pointer pair so that one loop serves the arrays of every size through the template
// below.
std::string Joined(const std::string* begin, const std::string* end) {
  std::string out;
  for (const std::string* s = begin; s != end; ++s) {
    if (s != begin) out += ", ";
    out += *s;
  }
  return out;
}

template <size_t N>
std::string Joined(const std::array<std::string, N>& list) {
  return Joined(list.data(), list.data() + N);
}

// Built from Masked() and not Reveal(), which keeps the key out of Describe's text. The source is
// added only when there is a key.
std::string DescribeSecret(const Secret& s) {
  return s.empty() ? s.Masked() : s.Masked() + ", from the " + s.source();
}

// "line L, column C" of the character at byte `offset` (both from 1; columns count characters).
std::string LineAndColumn(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Builds the document as the library's own parser does, but keeps of a failure only where it
// happened and what kind it was. The library's messages end with the text it stopped on
// ("last read: ..."), which in a settings file may be a key; no part of the text is kept.
struct SettingsParser : nlohmann::detail::json_sax_dom_parser<Json> {
  explicit SettingsParser(Json& doc) : json_sax_dom_parser(doc, false) {}

  bool failed = false;
  size_t offset = 0;
  std::string reason;

  bool parse_error(size_t position, const std::string& /*the text: never kept*/, const nlohmann::detail::exception& e) {
    failed = true;
    offset = position > 0 ? position - 1 : 0;  // the position counts the character it stopped at
    if (e.id == 406) {
      reason = "a number is out of range";
    } else {
      // "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error while parsing
      // value - invalid literal; last read: '...'": the words between the position and "; last read".
      std::string message = e.what();
      const size_t start = message.find(": ", message.find("parse error"));
      message = start == std::string::npos ? "" : message.substr(start + 2);
      reason = message.substr(0, message.find("; last read"));
    }
    if (reason.empty()) reason = "the text cannot be read as JSON";
    return false;
  }
};

}  // namespace

bool IsUnitId(std::string_view text) {
  constexpr std::string_view prefix = "ca-app-pub-";
  // A matching prefix also proves the text long enough for the substr below, which throws when its
  // start is past the end.
  if (text.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = text.substr(prefix.size());
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return false;
  // A second slash would land in the last part and fail as a non-digit. A valid id is therefore 11
  // + 16 + 1 + 10 = 38 characters long.
  return IsDigits(rest.substr(0, slash), 16) && IsDigits(rest.substr(slash + 1), 10);
}

bool IsAllowedAddress(std::string_view text) {
  if (text.empty() || HasControlOrSpace(text)) return false;
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view scheme = text.substr(0, colon);
  std::string_view rest = text.substr(colon + 1);
  // A mailto address has no "//" part, so any text after the colon will do; the mail address
  // itself is not checked here.
  if (scheme == "mailto") return !rest.empty();
  if (scheme != "http" && scheme != "https" && scheme != "market") return false;
  if (rest.substr(0, 2) != "//") return false;
  std::string_view authority = rest.substr(2);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  return !authority.empty();
}

bool IsPackageId(std::string_view text) {
  size_t parts = 0;
  size_t start = 0;
  // The <= gives a text ending in a dot one more round: for "com." start becomes 4, the size, and
  // the empty part is refused. An empty text fails the same way.
  while (start <= text.size()) {
    size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty() || !IsAsciiLetter(part[0])) return false;
    for (char c : part) {
      if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') return false;
    }
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts >= 2;
}

bool IsMailAddress(std::string_view text) {
  size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos) return false;
  std::string_view local = text.substr(0, at), domain = text.substr(at + 1);
  for (char c : local) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && std::string_view("._%+-").find(c) == std::string_view::npos) return false;
  }
  size_t dot = domain.find('.');
  // The npos test must come first: an address ending in "@" leaves the domain empty, and back() on
  // an empty view is undefined.
  if (dot == std::string_view::npos || dot == 0 || domain.back() == '.') return false;
  for (char c : domain) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '.' && c != '-') return false;
  }
  return domain.find("..") == std::string_view::npos;
}

Environment ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    // Copied at once, since later changes to the environment may overwrite what getenv points to.
    return std::string(value);
  };
}

Settings SettingsFromJson(const Json& doc, const Environment& environment) {
  if (!doc.is_object()) throw SettingsError("the settings must be a JSON object");
  // Unknown names are refused before any field is read, so a misspelt one is reported as it was
  // typed and not as missing.
  RefuseUnknown(doc, "", {"packageId", "adUnits", "secondNetworkAppKey", "analyticsKey", "storePage", "developerPage",
                          "privacyPolicy", "crossPromo", "feedbackEmail"});
  Settings s;
  s.packageId = Text(Member(doc, "", "packageId"), "packageId");
  if (!IsPackageId(s.packageId)) Bad("packageId", Quoted(s.packageId) + " is not a package identifier (like com.example.app)");

  const Json& units = Member(doc, "", "adUnits");
  if (!units.is_object()) Bad("adUnits", "must be an object of unit ids per placement");
  const std::string u = "adUnits.";
  RefuseUnknown(units, u, {"nativeTiles", "nativeBanner", "banner", "nativeFullScreen", "exitNative", "nativeRewarded",
                           "rewarded", "appOpenNative", "appOpen"});
  s.adUnits.nativeTiles = UnitIds<3>(Member(units, u, "nativeTiles"), u + "nativeTiles");
  s.adUnits.nativeBanner = UnitIds<1>(Member(units, u, "nativeBanner"), u + "nativeBanner");
  s.adUnits.banner = UnitIds<2>(Member(units, u, "banner"), u + "banner");
  s.adUnits.nativeFullScreen = UnitIds<6>(Member(units, u, "nativeFullScreen"), u + "nativeFullScreen");
  s.adUnits.exitNative = UnitId(Member(units, u, "exitNative"), u + "exitNative");
  s.adUnits.nativeRewarded = UnitIds<2>(Member(units, u, "nativeRewarded"), u + "nativeRewarded");
  s.adUnits.rewarded = UnitIds<2>(Member(units, u, "rewarded"), u + "rewarded");
  s.adUnits.appOpenNative = UnitId(Member(units, u, "appOpenNative"), u + "appOpenNative");
  s.adUnits.appOpen = UnitIds<2>(Member(units, u, "appOpen"), u + "appOpen");

  s.secondNetworkAppKey =
      Key(Member(doc, "", "secondNetworkAppKey"), "secondNetworkAppKey", kSecondNetworkAppKeyVariable, environment);
  s.analyticsKey = Key(Member(doc, "", "analyticsKey"), "analyticsKey", kAnalyticsKeyVariable, environment);

  s.storePage = Address(Member(doc, "", "storePage"), "storePage");
  s.developerPage = Address(Member(doc, "", "developerPage"), "developerPage");
  s.privacyPolicy = Address(Member(doc, "", "privacyPolicy"), "privacyPolicy");
  const Json& promo = Member(doc, "", "crossPromo");
  // The size check also keeps promo[i] inside the list in the loop below.
  if (!promo.is_array() || promo.size() != s.crossPromo.size()) Bad("crossPromo", "must be a list of 3 addresses");
  for (size_t i = 0; i < s.crossPromo.size(); ++i) s.crossPromo[i] = Address(promo[i], "crossPromo[" + std::to_string(i) + "]");

  s.feedbackEmail = Text(Member(doc, "", "feedbackEmail"), "feedbackEmail");
  if (!IsMailAddress(s.feedbackEmail)) Bad("feedbackEmail", Quoted(s.feedbackEmail) + " is not a mail address");
  return s;
}

Json ReadSettingsFile(const std::filesystem::path& file) {
  std::string text;
  try {
    text = engine::ReadInputFile(file, kMaxSettingsBytes);
  } catch (const engine::InputError& e) {
    throw SettingsError("cannot read the settings file " + file.string() + ": " + e.what());
  }
  // Bounded before parsing: merging the overrides recurses once per level.
  if (std::optional<size_t> at = engine::JsonTooDeepAt(text)) {
    throw SettingsError("the settings file " + file.string() + " is nested deeper than " + std::to_string(engine::kMaxJsonDepth) +
                        " levels at " + LineAndColumn(text, *at));
  }
  Json doc;
  SettingsParser parser(doc);
  if (!Json::sax_parse(text, &parser) || parser.failed) {
    throw SettingsError("the settings file " + file.string() + " is not valid JSON at " + LineAndColumn(text, parser.offset) + ": " +
                        parser.reason);
  }
  if (!doc.is_object()) throw SettingsError("the settings file " + file.string() + " must hold a JSON object");
  return doc;
}

Settings LoadSettings(const std::filesystem::path& defaults, const std::optional<std::filesystem::path>& overrides,
                      const Environment& environment) {
  // Files are read outside the try below because errors from ReadSettingsFile already name their
  // file.
  Json doc = ReadSettingsFile(defaults);
  Json mine;
  if (overrides) {
    mine = ReadSettingsFile(*overrides);
    // Overrides holding only adUnits.banner replace both banner ids and leave the other placements
    // alone. The merged document is what gets checked, so an overrides file need not be complete.
    doc.merge_patch(mine);
  }
  try {
    return SettingsFromJson(doc, environment);
  } catch (const SettingsError& e) {
    // The field's value came from the overrides when they have it, else from the defaults.
    const std::filesystem::path& from = overrides && !e.field().empty() && HasField(mine, e.field()) ? *overrides : defaults;
    throw SettingsError("the settings file " + from.string() + ": " + e.what(), e.field());
  }
}

std::string Settings::Describe() const {
  std::string out;
  auto line = [&out](const std::string& name, const std::string& value) { out += name + ": " + value + "\n"; };
  line("packageId", packageId);
  line("adUnits.nativeTiles", Joined(adUnits.nativeTiles));
  line("adUnits.nativeBanner", Joined(adUnits.nativeBanner));
  line("adUnits.banner", Joined(adUnits.banner));
  line("adUnits.nativeFullScreen", Joined(adUnits.nativeFullScreen));
  line("adUnits.exitNative", adUnits.exitNative);
  line("adUnits.nativeRewarded", Joined(adUnits.nativeRewarded));
  line("adUnits.rewarded", Joined(adUnits.rewarded));
  line("adUnits.appOpenNative", adUnits.appOpenNative);
  line("adUnits.appOpen", Joined(adUnits.appOpen));
  line("secondNetworkAppKey", DescribeSecret(secondNetworkAppKey));
  line("analyticsKey", DescribeSecret(analyticsKey));
  line("storePage", storePage);
  line("developerPage", developerPage);
  line("privacyPolicy", privacyPolicy);
  line("crossPromo", Joined(crossPromo));
  line("feedbackEmail", feedbackEmail);
  return out;
}

}  // namespace application
