#include "platform/ui/world.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace engine {

// ---------------------------------------------------------------- SpriteRenderer

Vec2 SpriteRenderer::worldSize() const {
  if (!sprite) return {};
  Vec3 s = const_cast<SpriteRenderer*>(this)->transform().lossyScale();
  return {sprite->width() / sprite->pixelsPerUnit() * s.x, sprite->height() / sprite->pixelsPerUnit() * s.y};
}

void SpriteRenderer::Register(ClassBuilder<SpriteRenderer>& c) {
  c.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("sortingOrder", &SpriteRenderer::sortingOrder)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .summary({"sprite", "color", "enabled"});
}

// ---------------------------------------------------------------- LineRenderer

Vec3 LineRenderer::WorldPoint(size_t i) const {
  Vec3 p = positions.at(i);
  if (useWorldSpace) return p;
  Transform& t = const_cast<LineRenderer*>(this)->transform();
  return t.position() + Scale(p, t.lossyScale());
}

void LineRenderer::Register(ClassBuilder<LineRenderer>& c) {
  c.field("positions", &LineRenderer::positions)
      .field("startColor", &LineRenderer::startColor)
      .field("endColor", &LineRenderer::endColor)
      .field("startWidth", &LineRenderer::startWidth)
      .field("endWidth", &LineRenderer::endWidth)
      .field("sortingOrder", &LineRenderer::sortingOrder)
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .summary({"startColor", "endColor", "enabled"});
}

// ---------------------------------------------------------------- LightningBolt

void LightningBolt::OnEnable() {
  Regenerate();
  next_ = time().time() + interval;
}

void LightningBolt::Update() {
  if (time().time() + 1e-9 < next_) return;
  Regenerate();
  next_ = time().time() + interval;
}

void LightningBolt::Regenerate() {
  LineRenderer* line = gameObject().GetComponent<LineRenderer>();
  if (!line) return;
  const int n = std::max(2, segments + 1);
  line->positions.resize(static_cast<size_t>(n));
  const Vec3 d = to - from;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  const Vec3 normal = len > 0 ? Vec3{-d.y / len, d.x / len, 0} : Vec3{1, 0, 0};
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    // The ends stay put; the middle swings furthest.
    const float envelope = std::sin(t * 3.14159265f);
    const float offset = (i == 0 || i == n - 1) ? 0 : random().Range(-amplitude, amplitude) * (0.35f + 0.65f * envelope);
    line->positions[static_cast<size_t>(i)] = Lerp(from, to, t) + normal * offset;
  }
}

void LightningBolt::Register(ClassBuilder<LightningBolt>& c) {
  c.field("from", &LightningBolt::from)
      .field("to", &LightningBolt::to)
      .field("segments", &LightningBolt::segments)
      .field("amplitude", &LightningBolt::amplitude)
      .field("interval", &LightningBolt::interval)
      .op("Regenerate", &LightningBolt::Regenerate);
}

// ---------------------------------------------------------------- ParticleSystem

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  emitDebt_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Update() {
  const float dt = time().deltaTime();
  for (auto& p : particles_) {
    p.age += dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  emitDebt_ += emissionRate * dt;
  const Vec3 origin = transform().position();
  while (emitDebt_ >= 1 && static_cast<int>(particles_.size()) < maxParticles) {
    emitDebt_ -= 1;
    const float angle = random().Range(0.0f, 6.2831853f);
    const float r = radius * std::sqrt(random().value());
    const Vec3 dir{std::cos(angle), std::sin(angle), 0};
    const float speed = startSpeed * random().Range(0.5f, 1.0f);
    particles_.push_back({origin + dir * r, dir * speed, 0, startLifetime * random().Range(0.6f, 1.0f), startColor,
                          startSize * random().Range(0.6f, 1.0f)});
  }
  if (emitDebt_ > 1) emitDebt_ = 1;  // a full emitter does not save up a burst
}

void ParticleSystem::Register(ClassBuilder<ParticleSystem>& c) {
  c.field("startColor", &ParticleSystem::startColor)
      .field("startSize", &ParticleSystem::startSize)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("emissionRate", &ParticleSystem::emissionRate)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("radius", &ParticleSystem::radius)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("loop", &ParticleSystem::loop)
      .field("sortingOrder", &ParticleSystem::sortingOrder)
      .property<bool>("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); })
      .property<int>("particleCount", [](const ParticleSystem& p) { return p.particleCount(); })
      .op("Play", &ParticleSystem::Play)
      .op("Stop", &ParticleSystem::Stop)
      .op("Clear", &ParticleSystem::Clear)
      .summary({"startColor", "isPlaying", "enabled"});
}

// ---------------------------------------------------------------- BoxCollider2D

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  Transform& t = const_cast<BoxCollider2D*>(this)->transform();
  const Vec3 c = t.position();
  const Vec3 s = t.lossyScale();
  const float cx = c.x + offset.x * s.x, cy = c.y + offset.y * s.y;
  const float hw = std::abs(size.x * s.x) / 2, hh = std::abs(size.y * s.y) / 2;
  return world.x >= cx - hw && world.x <= cx + hw && world.y >= cy - hh && world.y <= cy + hh;
}

void BoxCollider2D::Register(ClassBuilder<BoxCollider2D>& c) {
  c.field("size", &BoxCollider2D::size).field("offset", &BoxCollider2D::offset).summary({"size", "enabled"});
}

ENGINE_REGISTER(SpriteRenderer);
ENGINE_REGISTER(LineRenderer);
ENGINE_REGISTER(LightningBolt);
ENGINE_REGISTER(ParticleSystem);
ENGINE_REGISTER(BoxCollider2D);

}  // namespace engine
