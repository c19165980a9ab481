#pragma once
// The loading scene: a gauge that fills in five seconds of game time, then the continue
// panel, whose button starts the music and opens the main menu. The very first start after
// install sends the first-launch analytics event.

#include "platform/engine/registry.h"
#include "platform/ui/graphic.h"

class LoadingManager : public engine::Component {
 public:
  engine::Ref<engine::Image> fill;
  engine::Ref<engine::GameObject> loadingPanel;
  engine::Ref<engine::GameObject> continuePanel;

  void Start() override;
  void Update() override;

  void ContinueButton();

  static void Register(engine::ClassBuilder<LoadingManager>& c);
};
