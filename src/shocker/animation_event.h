#pragma once
// Receives the animation events of the colour-picker panel and the skin scroll view, so that
// presses are ignored while those animations play.

#include "platform/engine/registry.h"

class AnimationEvent : public engine::Component {
 public:
  void HueAnimationStart();
  void HueAnimationEnd();
  void SkinScrollViewStart();
  void SkinScrollViewEnd();
  void SkinScrollViewTurnOnStart();
  void SkinScrollViewTurnOnEnd();
  // The end of the main-menu panel's opening clip: the panel may be closed from now on.
  void EventForAnimatio();

  static void Register(engine::ClassBuilder<AnimationEvent>& c);
};
