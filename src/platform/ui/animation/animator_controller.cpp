#include "platform/ui/animation/animator_controller.h"

#include <nlohmann/json.hpp>

#include "platform/engine/assets.h"
#include "platform/engine/input_limits.h"

namespace engine {

using json = nlohmann::json;

namespace {
[[noreturn]] void Fail(const std::string& label, const std::string& message) {
  // The label stays outside Excerpt, so the limit applies to the message alone, which may quote
  // text from the file.
  throw AnimationError(label + ": " + Excerpt(message, 3 * kMaxQuotedBytes));
}
}  // namespace

std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, const std::string& name,
                                                            const std::string& label, Assets& assets) {
  json doc;
  try {
    doc = ParseJson(text);
  } catch (const InputError& e) {
    throw AnimationError(label + ": " + e.what());
  }
  if (!doc.is_object()) Fail(label, "the file must hold an object with \"states\"");
  for (auto& [key, value] : doc.items()) {
    // Refusing unknown keys turns a misspelt "default" into an error instead of a controller that
    // silently has none.
    if (key != "default" && key != "states") Fail(label, "unknown key " + Quote(key));
  }
  if (!doc.contains("states") || !doc["states"].is_object()) Fail(label, "\"states\" must be an object of state names and clips");

  auto controller = std::make_shared<AnimatorController>(name);
  for (auto it = doc["states"].begin(); it != doc["states"].end(); ++it) {
    const std::string where = "state " + Quote(it.key()) + ": ";
    if (it.key().empty()) Fail(label, "a state needs a name");
    if (!it.value().is_string()) Fail(label, where + "expected the file name of a clip");
    const std::string clipName = it.value().get<std::string>();
    AssetPtr asset;
    try {
      asset = assets.Get(clipName);
    } catch (const std::exception& e) {
      // The clip's own message names its file and place; this one adds who wanted it.
      Fail(label, where + e.what());
    }
    // The cast gives null for an asset of another type, for instance when a state names a
    // controller file.
    auto clip = std::dynamic_pointer_cast<const AnimationClip>(asset);
    if (!clip) Fail(label, where + Quote(clipName) + " is not an animation clip");
    controller->states.emplace(it.key(), std::move(clip));
  }
  if (doc.contains("default")) {
    if (!doc["default"].is_string()) Fail(label, "\"default\" must be the name of a state");
    controller->defaultState = doc["default"].get<std::string>();
    // Checked after the states are filled in, so Animator::OnEnable can find the default it is
    // given. An empty string fails as well, since no state may have an empty name.
    if (!controller->Find(controller->defaultState)) Fail(label, "the default " + Quote(controller->defaultState) + " is not one of its states");
  }
  return controller;
}

std::shared_ptr<AnimatorController> LoadAnimatorController(const std::filesystem::path& file, const std::string& name,
                                                           Assets& assets) {
  const std::string label = AnimationFileLabel(file);
  return ParseAnimatorController(ReadAnimationFile(file, label, &assets), name, label, assets);
}

void RegisterAnimationLoaders(Assets& assets) {
  assets.SetLoader(".anim", [&assets](const std::filesystem::path& file, const std::string& name) -> AssetPtr {
    return LoadAnimationClip(file, name, &assets);
  });
  assets.SetLoader(".controller", [&assets](const std::filesystem::path& file, const std::string& name) -> AssetPtr {
    return LoadAnimatorController(file, name, assets);
  });
}

}  // namespace engine
