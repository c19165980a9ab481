#pragma once
// Animation clips: curves that move, scale, fade, show or hide an object and the objects
// below it over time, and events that call a registered operation at a chosen moment.
//
//   { "length": 0.5, "loop": false,
//     "curves": [ { "path": "List/Icon", "property": "position",
//                   "keys": [[0, 0, -400], [0.5, 0, 0]], "interpolation": "linear" } ],
//     "events": [ { "time": 0.5, "function": "SkinScrollViewEnd" },
//                 { "time": 0.2, "function": "SetCount", "arg": 3 } ] }
//
// path:     "" for the animated object itself, "Child/Grandchild" for an object below it.
// property: "position" keys [t, x, y]: the rect's anchoredPosition for an interface object,
//           otherwise the local x and y (z is kept);
//           "scale"    keys [t, x, y] or [t, s] (one form per curve; z is kept);
//           "alpha"    keys [t, a]: the alpha of the "color" field of every component of the
//           target that registers one as a colour (r, g, b are kept);
//           "active"   keys [t, 0 | 1]: shows or hides the target; always stepped.
// interpolation: "linear" (default, except for "active") or "step".
// Key times rise strictly and lie within [0, length]; event times lie within [0, length].
// A looping clip needs a length above 0. Events at the same time fire in file order.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/engine/value.h"

namespace engine {

class Assets;

// A clip or controller file that cannot be used; the message names the file and the place.
struct AnimationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Times closer than this are the same moment, so that frame times summed from 1/60 land on
// the keys and events authored at round times.
inline constexpr double kAnimationTimeEpsilon = 1e-6;

enum class AnimatedProperty { Position, Scale, Alpha, Active };
enum class Interpolation { Linear, Step };

const char* AnimatedPropertyName(AnimatedProperty property);

struct AnimationCurve {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Position;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<double> times;
  std::vector<Vec2> values;  // x and y; a uniform scale is stored in both, alpha and active in x

  // The value at `time`: the first key's before it, the last key's after it.
  Vec2 Sample(double time) const;
};

struct AnimationEventKey {
  double time = 0;
  std::string function;
  Value arg;  // none when the event gives no argument
};

class AnimationClip : public Asset {
 public:
  static constexpr const char* kKind = "animation clip";
  using Asset::Asset;

  double length = 0;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEventKey> events;  // by time
};

// `label` names the source in messages (usually "folder/file.anim").
std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, const std::string& name,
                                                  const std::string& label);
std::shared_ptr<AnimationClip> LoadAnimationClip(const std::filesystem::path& file, const std::string& name,
                                                 const Assets* assets = nullptr);

// "folder/file" for messages, like the scene loader's.
std::string AnimationFileLabel(const std::filesystem::path& file);
// The whole file as text; throws AnimationError naming `label` when it cannot be read.
// With `assets`, the file must lie inside its asset folders, as checked on the opened file.
std::string ReadAnimationFile(const std::filesystem::path& file, const std::string& label, const Assets* assets = nullptr);

}  // namespace engine
