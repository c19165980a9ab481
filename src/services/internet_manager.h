#pragma once
// InternetManager: watches the network on every frame outside the loading scene. While the
// phone is offline it covers the screen with the no-connection panel, whose OK control opens
// the Wi-Fi settings; when the network comes back it takes the panel away and starts the
// loading of the placements that need it again, from their first unit ids.

#include "platform/engine/registry.h"
#include "platform/ui/animation/animator.h"

class InternetManager : public engine::Component {
 public:
  bool NoInternet = false;
  engine::Ref<engine::GameObject> InternetBG;
  engine::Ref<engine::GameObject> Loading;
  engine::Ref<engine::GameObject> Text;
  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::Animator> Anim;
  bool focusWork = false;

  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;

  void OK();
  void CheckInternetConnection();

  static void Register(engine::ClassBuilder<InternetManager>& c);

 private:
  // After a return from the Wi-Fi settings: the waiting indicator for 5 s, then the panel.
  engine::Sequence WaitForInternet();
  void RestartPlacements();
};
