#pragma once
// The controller of one shocker model: the shock cycle (the picture jumps, electricity,
// blinking flash, sound, vibration, torch, battery drain) and the state the skin editor, the
// battery and the colour picker work on.

#include <string>
#include <vector>

#include "platform/android/java_bridge.h"
#include "platform/engine/registry.h"
#include "platform/ui/animation/animator.h"
#include "platform/ui/graphic.h"

class ShockerManager : public engine::Component {
 public:
  static engine::Ref<ShockerManager> instance;

  std::vector<engine::Ref<engine::GameObject>> partsOfShocker;
  engine::Ref<engine::GameObject> electricity;
  engine::Ref<engine::GameObject> electricityPanel;
  int numberOfShockerPart = 0;
  bool collorElectricity = false;
  bool ShockIsEnable = false;
  std::vector<engine::Ref<engine::GameObject>> buttonsOnOff;
  bool animFinished = true;
  engine::Ref<engine::GameObject> TapToShockText;
  engine::Ref<engine::Image> batteryFill;
  std::vector<engine::SpritePtr> skins;
  std::vector<engine::Ref<engine::GameObject>> skinPartsOfShocker;
  std::vector<engine::Ref<engine::GameObject>> skinsLight;
  engine::Ref<engine::Animator> animator;
  bool animationFirstTimeFurther = false;
  bool animationFirstTimeBack = false;
  bool AnimationForStart = false;
  bool AnimationForEnd = false;
  std::vector<engine::Ref<engine::GameObject>> lights;
  bool SomeButtonIsOn = false;
  bool firstClick1 = true, firstClick2 = true, firstClick3 = true, firstClick4 = true;
  std::vector<engine::Ref<engine::GameObject>> objectsED;
  engine::Ref<engine::GameObject> battery;
  engine::Vec3 endPosition{};
  engine::Vec3 startPosition{};
  engine::Ref<engine::GameObject> content;
  int WhichShocker = 0;
  int NumOfClip = 0;
  std::vector<int> numbersINeed{0, 4, 6, 11, 12, 14};
  bool In = false;
  // The vibrator service, held for the controller's life; null off Android.
  android::JavaRef vibration;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void buttonPlayShocker(bool i);
  void SetOrderInLayer(bool i);
  void EnableAndDisableObjects(bool e);
  void ChoseSound(const std::vector<int>& array, int ShockerNumber);
  void CheckWhichBannerIsOn();
  engine::Sequence ShockPanel();
  engine::Sequence CallShockerBackOnStartPosition();
  engine::Sequence BatteryControl();

  // Vibration.
  void SetUpForVibration();
  void Vibrate(bool on);

  // Skins: the skin editor's steps of the first frame. Models without the editor have none
  // of its objects, so these do nothing for them.
  void TurnOffSkinPartsOfShocker();
  void AttachSkinLightToScriptUsingCode();
  void CheckSkinIsSelectedOnStart();
  void Button1ForShockerParts() { PartButton(0, firstClick1); }
  void Button2ForShockerParts() { PartButton(1, firstClick2); }
  void Button3ForShockerParts() { PartButton(2, firstClick3); }
  void Button4ForShockerParts() { PartButton(3, firstClick4); }
  void SkinButton(int numberOfskin);

  static void Register(engine::ClassBuilder<ShockerManager>& c);

 private:
  void SetLayer(engine::GameObject* object, int order);
  void PartButton(int part, bool& firstClick);
  void HideHighlights();
  bool Selected(int part, int skin);
};
