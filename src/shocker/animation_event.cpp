#include "shocker/animation_event.h"

#include "flags/flags.h"
#include "shocker/shocker_manager.h"

// The polarity differs between flags: animFinished is false while the hue animation plays, whereas
// AnimationForEnd and AnimationForStart are true while theirs play. A missed end event leaves its
// flag in the playing state.
void AnimationEvent::HueAnimationStart() { ShockerManager::instance->animFinished = false; }
void AnimationEvent::HueAnimationEnd() { ShockerManager::instance->animFinished = true; }
void AnimationEvent::SkinScrollViewStart() { ShockerManager::instance->AnimationForEnd = true; }
void AnimationEvent::SkinScrollViewEnd() { ShockerManager::instance->AnimationForEnd = false; }
void AnimationEvent::SkinScrollViewTurnOnStart() { ShockerManager::instance->AnimationForStart = true; }
void AnimationEvent::SkinScrollViewTurnOnEnd() { ShockerManager::instance->AnimationForStart = false; }

void AnimationEvent::EventForAnimatio() { flags::menuOpeningEnded = true; }

void AnimationEvent::Register(engine::ClassBuilder<AnimationEvent>& c) {
  // Calls by name must use these exact strings, EventForAnimatio included.
  c.op("HueAnimationStart", &AnimationEvent::HueAnimationStart)
      .op("HueAnimationEnd", &AnimationEvent::HueAnimationEnd)
      .op("SkinScrollViewStart", &AnimationEvent::SkinScrollViewStart)
      .op("SkinScrollViewEnd", &AnimationEvent::SkinScrollViewEnd)
      .op("SkinScrollViewTurnOnStart", &AnimationEvent::SkinScrollViewTurnOnStart)
      .op("SkinScrollViewTurnOnEnd", &AnimationEvent::SkinScrollViewTurnOnEnd)
      .op("EventForAnimatio", &AnimationEvent::EventForAnimatio);
}

ENGINE_REGISTER(AnimationEvent);
