#pragma once
// World objects seen through the camera: sprites, lines (and the living electric line that
// drives one), particle emitters and the box colliders that let world objects take touches.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/registry.h"
#include "platform/ui/texture.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  SpritePtr sprite;
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  bool flipX = false, flipY = false;
  bool additive = false;  // drawn as light added to what is underneath

  Vec2 worldSize() const;  // the sprite's size in world units with the object's scale
  static void Register(ClassBuilder<SpriteRenderer>& c);
};

class LineRenderer : public Component {
 public:
  std::vector<Vec3> positions;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  int sortingOrder = 0;
  bool useWorldSpace = false;  // positions are local to the object unless set
  bool additive = false;       // drawn as light: crossing lines brighten towards white
  float glow = 0;              // strength of a soft halo around the line (0: the default for its kind)

  Vec3 WorldPoint(size_t i) const;
  static void Register(ClassBuilder<LineRenderer>& c);
};

class ParticleSystem;

// Keeps the line renderer on its object jagged and alive: every `interval` seconds (0: every
// frame) the points between the ends jump to new random offsets, like an electric arc.
//
// The ends are `from` and `to` (in the line's space), or the leftmost and rightmost of the
// `prongs` that are shown, which the arc then follows wherever they are. Further `strands`
// (lines of their own) run between the same ends, each bent its own way, and `branches` fork
// off them; all of them take this line's colours, and so does `glow`, which is stretched
// over the gap. `sparks` are thrown off every shown prong; `flares` light the two ends.
class LightningBolt : public Component {
 public:
  Vec3 from{0, 0, 0};
  Vec3 to{0, 1, 0};
  int segments = 12;
  float amplitude = 0.25f;  // sideways reach of the jags, in the line's units
  float jag = 0;            // when above 0: that reach as a share of the distance between the ends
  float bow = 0;            // how far a strand may bend away from the straight way, as a share of it
  float interval = 0.03f;

  std::vector<Ref<GameObject>> prongs;
  std::vector<Ref<LineRenderer>> strands;
  std::vector<Ref<LineRenderer>> branches;
  float branchLength = 0.25f;  // as a share of the distance between the ends
  Ref<SpriteRenderer> glow;
  Vec2 glowSize{1.6f, 0.8f};   // the glow's width and height as shares of that distance
  float glowAlpha = 0.5f;
  Ref<ParticleSystem> sparks;
  float sparksPerSecond = 0;   // thrown off each prong
  // The crackle at the two ends on every new shape: each flare jumps to a size of its own
  // (flareSize world units across, give or take a third) at its end, and `crackle` sparks
  // burst off each end.
  std::vector<Ref<SpriteRenderer>> flares;
  float flareSize = 0.5f;
  int crackle = 0;

  void OnEnable() override;
  void Update() override;
  void Regenerate();
  static void Register(ClassBuilder<LightningBolt>& c);

 private:
  // The two ends in world space; false when there are none to span.
  bool Ends(Vec3& a, Vec3& b, bool* fromProngs = nullptr) const;
  void Throw(const std::vector<Vec3>& tips);
  void Recolour();

  double next_ = 0;
  double sparkDebt_ = 0;
};

class ParticleSystem : public Component {
 public:
  Color startColor{1, 1, 1, 1};
  float startSize = 0.15f;
  float startSpeed = 2;
  float startLifetime = 0.4f;
  float emissionRate = 60;  // particles per second
  int maxParticles = 200;
  float radius = 0.2f;      // particles start within this circle
  bool playOnAwake = true;
  bool loop = true;
  int sortingOrder = 0;

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
    Color color;
    float size;
  };

  float gravity = 0;        // world units per second squared, downwards

  void Play();
  void Stop();  // stops emitting; live particles finish
  void Clear();
  // One particle at a world point, thrown with the given velocity (while there is room).
  void Emit(Vec3 at, Vec3 velocity);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  void Awake() override;
  void Update() override;
  static void Register(ClassBuilder<ParticleSystem>& c);

 private:
  std::vector<Particle> particles_;
  bool playing_ = false;
  double emitDebt_ = 0;
};

class BoxCollider2D : public Component {
 public:
  Vec2 size{1, 1};
  Vec2 offset{0, 0};

  bool OverlapPoint(Vec2 world) const;
  static void Register(ClassBuilder<BoxCollider2D>& c);
};

}  // namespace engine
