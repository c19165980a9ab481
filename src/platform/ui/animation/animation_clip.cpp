#include "platform/ui/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/assets.h"
#include "platform/engine/input_limits.h"

namespace engine {

namespace {

using json = nlohmann::json;

class ClipParser {
 public:
  explicit ClipParser(std::string label) : label_(std::move(label)) {}

  // The length is read before the curves and events because their times are checked against it.
  std::shared_ptr<AnimationClip> Parse(const json& doc, const std::string& name) {
    if (!doc.is_object()) Fail("", "the file must hold an object with \"length\"");
    // An unknown key is refused rather than skipped, so a misspelt "lop" is reported instead of
    // silently giving a clip that does not loop.
    for (auto& [key, value] : doc.items()) {
      if (key != "length" && key != "loop" && key != "curves" && key != "events") Fail("", "unknown key " + Quote(key));
    }
    auto clip = std::make_shared<AnimationClip>(name);
    // The order of the tests matters: the document is const, and indexing a const JSON object with
    // a missing key is not allowed, so contains has to come first.
    if (!doc.contains("length") || !IsFinite(doc["length"]) || doc["length"].get<double>() < 0) {
      Fail("", "\"length\" must be a number of seconds, 0 or more");
    }
    clip->length = doc["length"].get<double>();
    if (doc.contains("loop")) {
      if (!doc["loop"].is_boolean()) Fail("", "\"loop\" must be true or false");
      clip->loop = doc["loop"].get<bool>();
    }
    // A looping clip of no length would never finish a frame.
    if (clip->loop && clip->length <= 0) Fail("", "a looping clip needs a length above 0");

    if (doc.contains("curves")) {
      const json& curves = doc["curves"];
      if (!curves.is_array()) Fail("", "\"curves\" must be an array");
      for (size_t i = 0; i < curves.size(); ++i) clip->curves.push_back(Curve(curves[i], clip->length, i));
    }
    if (doc.contains("events")) {
      const json& events = doc["events"];
      if (!events.is_array()) Fail("", "\"events\" must be an array");
      for (size_t i = 0; i < events.size(); ++i) clip->events.push_back(Event(events[i], clip->length, i));
      // Events may be listed in any order in the file. The sort must be stable, since a plain one
      // could swap two events of equal time.
      std::stable_sort(clip->events.begin(), clip->events.end(),
                       [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
    }
    return clip;
  }

 private:
  // Joins label, place and message with colons, leaving out the place when it is empty. It never
  // returns, so callers can use the values they have just checked without an else branch.
  [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
    throw AnimationError(label_ + ": " + (where.empty() ? "" : Excerpt(where, 2 * kMaxQuotedBytes) + ": ") + Excerpt(message, 3 * kMaxQuotedBytes));
  }

  // The type test comes first because get<double> on a text or an array throws the JSON library's
  // own exception, which would reach the caller in place of an AnimationError.
  static bool IsFinite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

  AnimationCurve Curve(const json& c, double length, size_t index) const {
    const std::string where = "curve " + std::to_string(index);
    if (!c.is_object()) Fail(where, "a curve must be an object");
    for (auto& [key, value] : c.items()) {
      if (key != "path" && key != "property" && key != "keys" && key != "interpolation") {
        Fail(where, "unknown key " + Quote(key));
      }
    }
    AnimationCurve curve;
    if (c.contains("path")) {
      if (!c["path"].is_string()) Fail(where, "\"path\" must be a text");
      curve.path = c["path"].get<std::string>();
      if (!ValidPath(curve.path)) Fail(where, Quote(curve.path) + " is not a path of names joined by \"/\"");
    }

    if (!c.contains("property") || !c["property"].is_string()) Fail(where, "a curve needs a \"property\" text");
    const std::string property = c["property"].get<std::string>();
    if (property == "position") curve.property = AnimatedProperty::Position;
    else if (property == "scale") curve.property = AnimatedProperty::Scale;
    else if (property == "alpha") curve.property = AnimatedProperty::Alpha;
    else if (property == "active") curve.property = AnimatedProperty::Active;
    else Fail(where, "unknown property " + Quote(property) + " (position, scale, alpha or active)");

    // The default depends on the property, so the property has to be known by now. A mode named in
    // the file then replaces it, and "linear" on an active curve is an error rather than being
    // ignored.
    curve.interpolation = curve.property == AnimatedProperty::Active ? Interpolation::Step : Interpolation::Linear;
    if (c.contains("interpolation")) {
      const json& mode = c["interpolation"];
      if (!mode.is_string()) Fail(where, "\"interpolation\" must be \"linear\" or \"step\"");
      if (mode == "step") curve.interpolation = Interpolation::Step;
      else if (mode == "linear") curve.interpolation = Interpolation::Linear;
      else Fail(where, "unknown interpolation " + Quote(mode.get<std::string>()) + " (linear or step)");
      if (curve.property == AnimatedProperty::Active && curve.interpolation != Interpolation::Step) {
        Fail(where, "an active curve can only step");
      }
    }

    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty()) Fail(where, "a curve needs a non-empty \"keys\" array");
    const json& keys = c["keys"];
    size_t width = 0;  // numbers per key, the time included
    for (size_t k = 0; k < keys.size(); ++k) {
      const std::string at = where + ", key " + std::to_string(k);
      const json& key = keys[k];
      if (!key.is_array()) Fail(at, "a key must be an array [time, value...]");
      for (const json& n : key) {
        if (!IsFinite(n)) Fail(at, "a key holds numbers only");
      }
      // The first key fixes the form for the whole curve: a scale curve that starts with [0, 1]
      // cannot go on with [0.5, 1, 2].
      if (k == 0) width = key.size();
      if (key.size() != width) Fail(at, "every key of a curve must have the same form");
      // Every property needs at least two numbers, so this also stops an empty or time-only key
      // before key[0] and key[1] are read below.
      CheckWidth(curve.property, key.size(), at);

      const double time = key[0].get<double>();
      // Only the upper end has a tolerance: with a length of 0.5, a key at 0.5000005 passes and
      // keeps that time, while any negative time fails.
      if (time < 0 || time > length + kAnimationTimeEpsilon) Fail(at, "time " + Seconds(time) + " lies outside the clip (0 to " + Seconds(length) + ")");
      // Equal times are refused too, because Sample divides by the gap between neighbouring keys.
      if (!curve.times.empty() && time <= curve.times.back()) Fail(at, "key times must rise");
      // With two numbers the second fills both halves: [0.5, 2] gives {2, 2}, and [0.5, 2, 3]
      // gives {2, 3}.
      Vec2 value{key[1].get<float>(), key.size() > 2 ? key[2].get<float>() : key[1].get<float>()};
      if (curve.property == AnimatedProperty::Active && value.x != 0 && value.x != 1) Fail(at, "an active key is 0 or 1");
      curve.times.push_back(time);
      curve.values.push_back(value);
    }
    return curve;
  }

  void CheckWidth(AnimatedProperty property, size_t width, const std::string& at) const {
    switch (property) {
      case AnimatedProperty::Position:
        if (width != 3) Fail(at, "a position key is [time, x, y]");
        break;
      case AnimatedProperty::Scale:
        if (width != 2 && width != 3) Fail(at, "a scale key is [time, x, y] or [time, s]");
        break;
      case AnimatedProperty::Alpha:
        if (width != 2) Fail(at, "an alpha key is [time, alpha]");
        break;
      case AnimatedProperty::Active:
        if (width != 2) Fail(at, "an active key is [time, 0 or 1]");
        break;
    }
  }

  // The index in messages is the event's place in the file, counted from 0, as sorting happens
  // only after all events are read.
  AnimationEventKey Event(const json& e, double length, size_t index) const {
    const std::string where = "event " + std::to_string(index);
    if (!e.is_object()) Fail(where, "an event must be an object");
    for (auto& [key, value] : e.items()) {
      if (key != "time" && key != "function" && key != "arg") Fail(where, "unknown key " + Quote(key));
    }
    AnimationEventKey event;
    if (!e.contains("time") || !IsFinite(e["time"])) Fail(where, "an event needs a \"time\" in seconds");
    event.time = e["time"].get<double>();
    if (event.time < 0 || event.time > length + kAnimationTimeEpsilon) {
      Fail(where, "time " + Seconds(event.time) + " lies outside the clip (0 to " + Seconds(length) + ")");
    }
    if (!e.contains("function") || !e["function"].is_string() || e["function"].get<std::string>().empty()) {
      Fail(where, "an event needs a \"function\" name");
    }
    event.function = e["function"].get<std::string>();
    if (e.contains("arg")) {
      const json& arg = e["arg"];
      // Integers are tested before numbers in general, since IsFinite accepts them as well: 3 is
      // stored as an int and 3.0 as a double. Without "arg" the value keeps its default.
      if (arg.is_boolean()) {
        event.arg = arg.get<bool>();
      } else if (arg.is_number_integer()) {
        auto n = arg.get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) Fail(where, "integer argument out of range");
        event.arg = static_cast<int>(n);
      } else if (IsFinite(arg)) {
        event.arg = arg.get<double>();
      } else if (arg.is_string()) {
        event.arg = arg.get<std::string>();
      } else {
        Fail(where, "\"arg\" must be a boolean, a number or a text");
      }
    }
    return event;
  }

  // An empty path is valid and must be let through first, as front and back need at least one
  // character. "List/Icon" passes; "/List", "List/" and "List//Icon" do not.
  static bool ValidPath(const std::string& path) {
    if (path.empty()) return true;
    if (path.front() == '/' || path.back() == '/') return false;
    return path.find("//") == std::string::npos;
  }

  // A stream drops trailing zeros, so 0.5 reads "0.5" where std::to_string would give "0.500000".
  static std::string Seconds(double t) {
    std::ostringstream out;
    out << t;
    return out.str();
  }

  std::string label_;
};

}  // namespace

// The names match the spellings that ClipParser::Curve accepts, so a new property has to be added
// in both places.
const char* AnimatedPropertyName(AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::Position: return "position";
    case AnimatedProperty::Scale: return "scale";
    case AnimatedProperty::Alpha: return "alpha";
    case AnimatedProperty::Active: return "active";
  }
  return "?";
}

Vec2 AnimationCurve::Sample(double time) const {
  // A key counts as reached within the tolerance, so a step lands on the frame of its time.
  const double t = time + kAnimationTimeEpsilon;
  // The tolerance stands on both sides, so in effect the plain time is compared with the first
  // key.
  if (t <= times.front() + kAnimationTimeEpsilon) return values.front();
  if (t >= times.back()) return values.back();
  // The two returns above leave t strictly between the first and last key, so next is at least 1
  // and within the list. With keys at 0, 0.5 and 1, a time of 0.7 gives next 2 and prev 1.
  const size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  const size_t prev = next - 1;
  if (interpolation == Interpolation::Step) return values[prev];
  const double span = times[next] - times[prev];
  // The fraction uses the time without the tolerance, so it can fall just below 0: at 0.4999995
  // the key at 0.5 already counts as prev, and the clamp turns the tiny negative into 0. Between
  // keys at 0 and 0.5, a time of 0.125 gives 0.25.
  const float f = static_cast<float>(std::clamp((time - times[prev]) / span, 0.0, 1.0));
  return {Lerp(values[prev].x, values[next].x, f), Lerp(values[prev].y, values[next].y, f)};
}

// Keeps just the last folder and the file name: "data/ui/fade.anim" becomes "ui/fade.anim", and a
// bare "fade.anim" stays as it is.
std::string AnimationFileLabel(const std::filesystem::path& file) {
  std::string label = file.filename().string();
  if (file.has_parent_path()) label = file.parent_path().filename().string() + "/" + label;
  return label;
}

std::string ReadAnimationFile(const std::filesystem::path& file, const std::string& label, const Assets* assets) {
  try {
    return assets ? assets->ReadConfined(file, kMaxDataFileBytes) : ReadInputFile(file);
  } catch (const InputError& e) {
    throw AnimationError(label + ": " + e.what());
  }
}

std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, const std::string& name,
                                                  const std::string& label) {
  json doc;
  try {
    doc = ParseJson(text);
  } catch (const InputError& e) {
    throw AnimationError(label + ": " + e.what());
  }
  // Runs outside the try block, as errors from the parser already carry the label.
  return ClipParser(label).Parse(doc, name);
}

std::shared_ptr<AnimationClip> LoadAnimationClip(const std::filesystem::path& file, const std::string& name,
                                                 const Assets* assets) {
  const std::string label = AnimationFileLabel(file);
  return ParseAnimationClip(ReadAnimationFile(file, label, assets), name, label);
}

}  // namespace engine
