#pragma once
// Animation controllers: named states, each playing one clip, and the state an animator
// enters when it is enabled.
//
//   { "default": "Idle",
//     "states": { "Idle": "idle.anim", "SkinAnimation": "skin_in.anim", "SkinBack": "skin_out.anim" } }
//
// Clips are assets, found by file name through Assets::Get. "default" may be left out: the
// animator then waits for a Play. Both file kinds are read by the loaders that
// RegisterAnimationLoaders installs, for ".anim" and ".controller".

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/asset.h"
#include "platform/ui/animation/animation_clip.h"

namespace engine {

class Assets;

class AnimatorController : public Asset {
 public:
  static constexpr const char* kKind = "animation controller";
  using Asset::Asset;

  std::string defaultState;  // empty when there is none
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> states;

  const AnimationClip* Find(std::string_view state) const {
    auto it = states.find(state);
    return it == states.end() ? nullptr : it->second.get();
  }
};

// `label` names the source in messages; the clips are taken from `assets`.
std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, const std::string& name,
                                                            const std::string& label, Assets& assets);
std::shared_ptr<AnimatorController> LoadAnimatorController(const std::filesystem::path& file, const std::string& name,
                                                           Assets& assets);

// Installs the ".anim" and ".controller" loaders. `assets` must outlive its own loaders,
// which it does when they are its own.
void RegisterAnimationLoaders(Assets& assets);

}  // namespace engine
