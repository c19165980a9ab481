#pragma once
// World objects seen through the camera: sprites, lines (and the living electric line that
// drives one), particle emitters and the box colliders that let world objects take touches.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/ui/texture.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  SpritePtr sprite;
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  bool flipX = false, flipY = false;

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

  Vec3 WorldPoint(size_t i) const;
  static void Register(ClassBuilder<LineRenderer>& c);
};

// Keeps the line renderer on its object jagged and alive: every `interval` seconds the
// points between `from` and `to` jump to new random offsets, like an electric arc.
class LightningBolt : public Component {
 public:
  Vec3 from{0, 0, 0};
  Vec3 to{0, 1, 0};
  int segments = 12;
  float amplitude = 0.25f;
  float interval = 0.03f;

  void OnEnable() override;
  void Update() override;
  void Regenerate();
  static void Register(ClassBuilder<LightningBolt>& c);

 private:
  double next_ = 0;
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

  void Play();
  void Stop();  // stops emitting; live particles finish
  void Clear();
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
