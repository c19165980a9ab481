#include "platform/ui/world.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace engine {

// ---------------------------------------------------------------- SpriteRenderer

Vec2 SpriteRenderer::worldSize() const {
  if (!sprite) return {};
  Vec3 s = const_cast<SpriteRenderer*>(this)->transform().lossyScale();
  // Pixels over pixels per unit gives the unscaled size: 200 pixels at 100 per unit and scale 2
  // make 4 world units. A negative scale gives a negative size.
  return {sprite->width() / sprite->pixelsPerUnit() * s.x, sprite->height() / sprite->pixelsPerUnit() * s.y};
}

void SpriteRenderer::Register(ClassBuilder<SpriteRenderer>& c) {
  c.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("sortingOrder", &SpriteRenderer::sortingOrder)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("additive", &SpriteRenderer::additive)
      .summary({"sprite", "color", "enabled"});
}

// ---------------------------------------------------------------- LineRenderer

Vec3 LineRenderer::WorldPoint(size_t i) const {
  // at() throws std::out_of_range for an index past the end.
  Vec3 p = positions.at(i);
  if (useWorldSpace) return p;
  Transform& t = const_cast<LineRenderer*>(this)->transform();
  // Only scale and position apply, not rotation. FromLineSpace does the same and ToLineSpace
  // undoes it, so the three must change together.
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
      .field("additive", &LineRenderer::additive)
      .field("glow", &LineRenderer::glow)
      .summary({"startColor", "endColor", "enabled"});
}

// ---------------------------------------------------------------- LightningBolt

namespace {

constexpr float kPi = 3.14159265f;

// An axis scaled to 0 has no inverse; 0 keeps infinities and NaN out of the points and scales
// computed below.
float SafeDiv(float a, float b) { return b == 0 ? 0.0f : a / b; }

// A world point in a line's own space, and back.
Vec3 ToLineSpace(LineRenderer& line, Vec3 world) {
  if (line.useWorldSpace) return world;
  // With the object at x 3 and scale 2, world x 7 becomes 2, and FromLineSpace returns 3 + 2 * 2 =
  // 7.
  const Vec3 o = line.transform().position(), s = line.transform().lossyScale();
  return {SafeDiv(world.x - o.x, s.x), SafeDiv(world.y - o.y, s.y), SafeDiv(world.z - o.z, s.z)};
}
Vec3 FromLineSpace(LineRenderer& line, Vec3 p) {
  if (line.useWorldSpace) return p;
  return line.transform().position() + Scale(p, line.transform().lossyScale());
}

// Depth is ignored: the arc's lengths and angles are measured in the xy plane.
float Length2D(Vec3 d) { return std::sqrt(d.x * d.x + d.y * d.y); }

// Points from a to b with random jags: the ends stay put, the middle swings furthest, and
// `bend` bows the whole strand to one side (the left of a to b).
void Jagged(std::vector<Vec3>& out, Vec3 a, Vec3 b, int segments, float reach, float bend, Random& random) {
  // Two points at least, even for zero or negative segments, so both ends exist and the division
  // by n - 1 below is never by zero.
  const int n = std::max(2, segments + 1);
  out.resize(static_cast<size_t>(n));
  const Vec3 d = b - a;
  const float len = Length2D(d);
  // A quarter turn to the left: a strand running right, (1, 0), gets (0, 1). Coinciding ends have
  // no direction, so the x axis stands in.
  const Vec3 normal = len > 0 ? Vec3{-d.y / len, d.x / len, 0} : Vec3{1, 0, 0};
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    const float envelope = std::sin(t * kPi);
    // The envelope is 0 at the ends and 1 in the middle. Where it is 0.5, the jag reaches 0.35 +
    // 0.325 = 0.675 of `reach`, so points near the ends still move visibly. The end points take no
    // jag at all.
    const float offset = (i == 0 || i == n - 1) ? 0 : random.Range(-reach, reach) * (0.35f + 0.65f * envelope);
    out[static_cast<size_t>(i)] = Lerp(a, b, t) + normal * (offset + bend * envelope);
  }
}

}  // namespace

// Rebuilds at once, so the line does not show points from before it was disabled, and drops any
// spark fraction left over from then.
void LightningBolt::OnEnable() {
  Regenerate();
  next_ = time().time() + interval;
  sparkDebt_ = 0;
}

void LightningBolt::Update() {
  // Done each frame, not just on a rebuild, so a colour change on the main line reaches the others
  // without waiting for the interval.
  Recolour();
  // The small tolerance lets a deadline missed by rounding alone still count. The next one is set
  // from the current time, so a long frame causes one rebuild, not several.
  if (time().time() + 1e-9 >= next_) {
    Regenerate();
    next_ = time().time() + interval;
  }
  if (ParticleSystem* s = sparks.get(); s && sparksPerSecond > 0) {
    std::vector<Vec3> tips;
    for (const Ref<GameObject>& p : prongs) {
      if (GameObject* o = p.get(); o && o->activeInHierarchy()) tips.push_back(o->transform().position());
    }
    // With no prong shown, sparks come from both ends of the line instead; if Ends fails too,
    // Throw gets an empty list and returns.
    if (tips.empty()) {
      Vec3 a, b;
      if (Ends(a, b)) tips = {a, b};
    }
    Throw(tips);
  }
}

bool LightningBolt::Ends(Vec3& a, Vec3& b, bool* fromProngs) const {
  const GameObject* first = nullptr;
  const GameObject* last = nullptr;
  for (const Ref<GameObject>& p : prongs) {
    const GameObject* o = p.get();
    if (!o || !o->activeInHierarchy()) continue;
    const float x = o->transform().position().x;
    // The strict test here and >= below separate prongs that share an x: the earlier one stays
    // first and the later becomes last, so two stacked prongs still make two ends.
    if (!first || x < first->transform().position().x) first = o;
    if (!last || x >= last->transform().position().x) last = o;
  }
  // A single shown prong is both first and last and cannot span a gap, so the line's own ends are
  // used.
  if (first && last && first != last) {
    a = first->transform().position();
    b = last->transform().position();
    if (fromProngs) *fromProngs = true;
    return true;
  }
  if (fromProngs) *fromProngs = false;
  LineRenderer* line = gameObject().GetComponent<LineRenderer>();
  if (!line) return false;
  a = FromLineSpace(*line, from);
  b = FromLineSpace(*line, to);
  return true;
}

void LightningBolt::Throw(const std::vector<Vec3>& tips) {
  if (tips.empty()) return;
  // The caller must have checked that `sparks` is set, as Update does.
  ParticleSystem& s = *sparks;
  // The rate counts per tip: 30 a second from two tips over 0.05 seconds adds 3. What stays below
  // 1 waits for later frames.
  sparkDebt_ += sparksPerSecond * time().deltaTime() * static_cast<double>(tips.size());
  while (sparkDebt_ >= 1) {
    sparkDebt_ -= 1;
    // The result indexes tips directly, so this relies on the integer Range leaving out its upper
    // bound.
    const Vec3 at = tips[static_cast<size_t>(random().Range(0, static_cast<int>(tips.size())))];
    // Mostly up and out, then gravity (the emitter's) pulls them down.
    const float angle = random().Range(0.1f, 0.9f) * kPi;
    const float speed = s.startSpeed * random().Range(0.4f, 1.0f);
    // Emit drops the spark when the system is full; its debt is already paid, so the loop still
    // ends.
    s.Emit(at, {std::cos(angle) * speed, std::sin(angle) * speed, 0});
  }
}

void LightningBolt::Recolour() {
  const LineRenderer* line = gameObject().GetComponent<LineRenderer>();
  if (!line) return;
  auto follow = [line](const Ref<LineRenderer>& r) {
    if (LineRenderer* l = r.get()) l->startColor = line->startColor, l->endColor = line->endColor;
  };
  for (const Ref<LineRenderer>& r : strands) follow(r);
  for (const Ref<LineRenderer>& r : branches) follow(r);
  if (SpriteRenderer* g = glow.get()) g->color = {line->startColor.r, line->startColor.g, line->startColor.b,
                                                  line->startColor.a * glowAlpha};
  for (const Ref<SpriteRenderer>& r : flares) {
    if (SpriteRenderer* f = r.get()) f->color = {line->startColor.r, line->startColor.g, line->startColor.b, line->startColor.a};
  }
}

void LightningBolt::Regenerate() {
  LineRenderer* line = gameObject().GetComponent<LineRenderer>();
  if (!line) return;
  Vec3 a, b;
  bool fromProngs = false;
  if (!Ends(a, b, &fromProngs)) return;
  const bool own = !fromProngs;

  std::vector<LineRenderer*> bolts{line};
  for (const Ref<LineRenderer>& r : strands) {
    if (LineRenderer* l = r.get(); l && l != line) bolts.push_back(l);
  }
  for (LineRenderer* l : bolts) {
    // Without prongs this line keeps its own ends exactly.
    const Vec3 la = own && l == line ? from : ToLineSpace(*l, a);
    const Vec3 lb = own && l == line ? to : ToLineSpace(*l, b);
    const float len = Length2D(lb - la);
    const float reach = jag > 0 ? jag * len : amplitude;
    const float bend = bow > 0 ? random().Range(-0.25f, 1.0f) * bow * len : 0;
    Jagged(l->positions, la, lb, segments, reach, bend, random());
  }

  const float span = Length2D(b - a);
  for (const Ref<LineRenderer>& r : branches) {
    LineRenderer* fork = r.get();
    if (!fork) continue;
    LineRenderer& trunk = *bolts[static_cast<size_t>(random().Range(0, static_cast<int>(bolts.size())))];
    const int n = static_cast<int>(trunk.positions.size());
    if (n < 3) {
      fork->positions.clear();
      continue;
    }
    // From somewhere along the middle of a strand, off at an angle to it.
    const int i = std::clamp(random().Range(n / 5, n - n / 5), 1, n - 2);
    const Vec3 start = trunk.WorldPoint(static_cast<size_t>(i));
    Vec3 along = trunk.WorldPoint(static_cast<size_t>(i + 1)) - trunk.WorldPoint(static_cast<size_t>(i - 1));
    const float alen = Length2D(along);
    along = alen > 0 ? along * (1 / alen) : Vec3{1, 0, 0};
    const float turn = random().Range(0.35f, 1.1f) * (random().Range(0, 2) == 0 ? 1.0f : -1.0f);
    const Vec3 dir{along.x * std::cos(turn) - along.y * std::sin(turn), along.x * std::sin(turn) + along.y * std::cos(turn), 0};
    const Vec3 end = start + dir * (branchLength * span * random().Range(0.5f, 1.0f));
    const Vec3 fa = ToLineSpace(*fork, start), fb = ToLineSpace(*fork, end);
    Jagged(fork->positions, fa, fb, std::max(3, segments / 4), 0.3f * Length2D(fb - fa), 0, random());
  }

  if (SpriteRenderer* g = glow.get(); g && g->sprite && span > 0) {
    // Over the middle of the gap, raised with the strands' bow, and as large as the gap asks.
    Transform& t = g->transform();
    const Vec3 mid = Lerp(a, b, 0.5f);
    t.SetPosition({mid.x, mid.y + bow * 0.35f * span, t.position().z});
    const GameObject* parent = g->gameObject().parent();
    const Vec3 up = parent ? parent->transform().lossyScale() : Vec3{1, 1, 1};
    const float w = g->sprite->width() / g->sprite->pixelsPerUnit(), h = g->sprite->height() / g->sprite->pixelsPerUnit();
    t.SetLocalScale({SafeDiv(glowSize.x * span, w * up.x), SafeDiv(glowSize.y * span, h * up.y), 1});
  }
  for (size_t k = 0; k < flares.size(); ++k) {
    SpriteRenderer* f = flares[k].get();
    if (!f || !f->sprite) continue;
    Transform& t = f->transform();
    const Vec3 end = k % 2 == 0 ? a : b;
    t.SetPosition({end.x, end.y, t.position().z});
    const GameObject* parent = f->gameObject().parent();
    const Vec3 up = parent ? parent->transform().lossyScale() : Vec3{1, 1, 1};
    const float size = flareSize * random().Range(0.67f, 1.33f);
    const float w = f->sprite->width() / f->sprite->pixelsPerUnit(), h = f->sprite->height() / f->sprite->pixelsPerUnit();
    t.SetLocalScale({SafeDiv(size, w * up.x), SafeDiv(size, h * up.y), 1});
  }
  if (ParticleSystem* s = sparks.get(); s && crackle > 0) {
    for (const Vec3& end : {a, b}) {
      for (int i = 0; i < crackle; ++i) {
        const float angle = random().Range(0.0f, 2.0f) * kPi;
        const float speed = s->startSpeed * random().Range(0.5f, 1.2f);
        s->Emit(end, {std::cos(angle) * speed, std::sin(angle) * speed, 0});
      }
    }
  }
  Recolour();
}

void LightningBolt::Register(ClassBuilder<LightningBolt>& c) {
  c.field("from", &LightningBolt::from)
      .field("to", &LightningBolt::to)
      .field("segments", &LightningBolt::segments)
      .field("amplitude", &LightningBolt::amplitude)
      .field("jag", &LightningBolt::jag)
      .field("bow", &LightningBolt::bow)
      .field("interval", &LightningBolt::interval)
      .field("prongs", &LightningBolt::prongs)
      .field("strands", &LightningBolt::strands)
      .field("branches", &LightningBolt::branches)
      .field("branchLength", &LightningBolt::branchLength)
      .field("glow", &LightningBolt::glow)
      .field("glowSize", &LightningBolt::glowSize)
      .field("glowAlpha", &LightningBolt::glowAlpha)
      .field("sparks", &LightningBolt::sparks)
      .field("sparksPerSecond", &LightningBolt::sparksPerSecond)
      .field("flares", &LightningBolt::flares)
      .field("flareSize", &LightningBolt::flareSize)
      .field("crackle", &LightningBolt::crackle)
      .op("Regenerate", &LightningBolt::Regenerate);
}

// ---------------------------------------------------------------- ParticleSystem

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  // A restart begins without a leftover fraction; particles still alive are kept.
  emitDebt_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(Vec3 at, Vec3 velocity) {
  // Shares the cap with Update's own emission but works whether or not the system is playing.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  particles_.push_back({at, velocity, 0, startLifetime * random().Range(0.6f, 1.0f), startColor,
                        startSize * random().Range(0.6f, 1.0f)});
}

void ParticleSystem::Update() {
  const float dt = time().deltaTime();
  for (auto& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so gravity already counts in this frame's move.
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  // Removing expired particles before emitting frees their places under maxParticles in the same
  // frame. It also comes before the playing_ test, so particles live out their time after Stop.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  emitDebt_ += emissionRate * dt;
  const Vec3 origin = transform().position();
  while (emitDebt_ >= 1 && static_cast<int>(particles_.size()) < maxParticles) {
    emitDebt_ -= 1;
    const float angle = random().Range(0.0f, 6.2831853f);
    // The square root spreads particles evenly over the disc instead of crowding the centre: a
    // draw of 0.25 lands at half the radius.
    const float r = radius * std::sqrt(random().value());
    const Vec3 dir{std::cos(angle), std::sin(angle), 0};
    const float speed = startSpeed * random().Range(0.5f, 1.0f);
    particles_.push_back({origin + dir * r, dir * speed, 0, startLifetime * random().Range(0.6f, 1.0f), startColor,
                          startSize * random().Range(0.6f, 1.0f)});
  }
  // More than 1 remains only when the loop stopped at maxParticles.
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
      .field("gravity", &ParticleSystem::gravity)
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
  // A mirrored object has a negative scale; without abs its half sizes would be negative and no
  // point could match. Size 2 at scale -1.5 gives 1.5. The edges themselves count as inside.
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
