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
  // The selection scenes' main-menu panel flag comes with the selection scenes.

  static void Register(engine::ClassBuilder<AnimationEvent>& c);
};
