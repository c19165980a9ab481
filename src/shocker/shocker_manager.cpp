#include "shocker/shocker_manager.h"

#include <algorithm>

#include "hooks/game_hooks.h"
#include "platform/engine/engine.h"
#include "platform/storage/preferences.h"
#include "platform/ui/canvas.h"
#include "prefs/access.h"
#include "prefs/keys.h"
#include "shocker/flash_manager.h"
#include "shocker/sound_manager.h"

engine::Ref<ShockerManager> ShockerManager::instance;

namespace {

// A gauge residue this small is single-precision rounding of the drain steps, not charge left.
constexpr float kEmptyTolerance = 1e-5f;

}  // namespace

void ShockerManager::Awake() {
  engine::ClaimSlot(instance, *this);
  electricity->SetActive(false);
  animationFirstTimeFurther = false;
  tweens().ResetAll();  // stops every tween where it stands, a music fade included, without its end step
  // The tweens were stopped without their end steps, so the flags are put at rest by hand;
  // buttonPlayShocker refuses a press unless all three have these values.
  animFinished = true;
  AnimationForStart = false;
  AnimationForEnd = false;
}

void ShockerManager::Start() {
  ChoseSound(numbersINeed, WhichShocker);
  for (auto& part : partsOfShocker) part->SetActive(false);
  TurnOffSkinPartsOfShocker();
  AttachSkinLightToScriptUsingCode();
  CheckSkinIsSelectedOnStart();
  SomeButtonIsOn = false;
  batteryFill->SetFillAmount(1);  // full on every visit; the level is not stored
  startPosition = transform().position();
  endPosition = {startPosition.x, startPosition.y + 1.5f, startPosition.z};
  ShockIsEnable = true;
  TapToShockText->SetActive(true);
  SetUpForVibration();
}

void ShockerManager::ChoseSound(const std::vector<int>& array, int ShockerNumber) {
  // Models in the list use clip 1, the others clip 0. With the header's default list, model 4 gets
  // 1 and model 5 gets 0; an empty list gives 0.
  NumOfClip = std::find(array.begin(), array.end(), ShockerNumber) != array.end() ? 1 : 0;
}

void ShockerManager::buttonPlayShocker(bool i) {
  collorElectricity = true;
  if (i) {
    if (!ShockIsEnable || !animFinished || AnimationForEnd || AnimationForStart) return;
    if (prefs::ReadInt(prefs(), prefs::kVibration) == 1) Vibrate(true);
    if (prefs::ReadInt(prefs(), prefs::kLight) == 1) FlashManager::instance->Flashing(true);
    TapToShockText->SetActive(false);
    buttonsOnOff.at(0)->SetActive(true);
    buttonsOnOff.at(1)->SetActive(false);
    SoundManager& sound = *SoundManager::instance;
    sound.PlaySound(sound.AudioClips.at(static_cast<size_t>(NumOfClip)), SoundManager::kShockSource, 0.9f);
    ShockIsEnable = false;
    EnableAndDisableObjects(false);
    SetOrderInLayer(true);
    electricity->SetActive(true);
    tweens().Move(&gameObject(), endPosition, 0.05f).SetEase(engine::Ease::EaseInOutQuad);
    StartSequence(BatteryControl(), "BatteryControl");
    StartSequence(ShockPanel(), "ShockPanel");
    In = false;
    return;
  }

  SoundManager::instance->StopSound(SoundManager::kShockSource);
  Vibrate(false);
  if (prefs::ReadInt(prefs(), prefs::kLight) == 1) FlashManager::instance->Flashing(false);
  if (In) return;
  buttonsOnOff.at(0)->SetActive(false);
  buttonsOnOff.at(1)->SetActive(true);
  In = true;
  StopAllSequences();  // the drain and the blinking, and the drain run that may be calling us
  StartSequence(CallShockerBackOnStartPosition(), "CallShockerBackOnStartPosition");
  SetOrderInLayer(false);
  electricityPanel->SetActive(false);
  electricity->SetActive(false);
}

// Leaving the scene (or the app) mid-shock: nothing else would stop what the press started,
// and the vibrator can only be cancelled through the reference that goes with this controller.
void ShockerManager::OnDestroy() {
  const bool shocking = !ShockIsEnable && !In;
  if (shocking) {
    if (SoundManager* sound = SoundManager::instance.get()) sound->StopSound(SoundManager::kShockSource);
    if (vibration) Vibrate(false);
    if (FlashManager* flash = FlashManager::instance.get(); flash && prefs::ReadInt(prefs(), prefs::kLight) == 1) {
      flash->Flashing(false);
    }
    StopAllSequences();
  }
  vibration = {};
}

// One blink of 0.01 s lit and 0.01 s dark, which then starts the next one. It has no end of its
// own: StopAllSequences in the release breaks the chain.
engine::Sequence ShockerManager::ShockPanel() {
  electricityPanel->SetActive(true);
  co_await engine::Wait(0.01);
  electricityPanel->SetActive(false);
  co_await engine::Wait(0.01);
  StartSequence(ShockPanel(), "ShockPanel");
}

engine::Sequence ShockerManager::CallShockerBackOnStartPosition() {
  tweens().Move(&gameObject(), startPosition, 0.05f).SetEase(engine::Ease::EaseInOutQuad);
  co_await engine::Wait(0.05);
  EnableAndDisableObjects(true);
  ShockIsEnable = true;
}

engine::Sequence ShockerManager::BatteryControl() {
  const float f = batteryFill->fillAmount();
  if (f > 0) {
    const float left = f - time().deltaTime() / 6.0f;
    batteryFill->SetFillAmount(left < kEmptyTolerance ? 0.0f : left);
    co_await engine::Wait(0.001);
    StartSequence(BatteryControl(), "BatteryControl");
    co_await engine::NextFrame();
  } else if (f == 0) {
    CheckWhichBannerIsOn();
    GameHooks::Of(engine()).BatteryRanOut();
    buttonPlayShocker(false);
    co_await engine::NextFrame();
  } else {
    co_await engine::NextFrame();
  }
}

// Hiding covers the whole list, but showing leaves out the last two objects when the skin setting
// is not 0. With seven objects and a skin set, indices 0 to 4 come back.
void ShockerManager::EnableAndDisableObjects(bool e) {
  if (!e) {
    for (auto& o : objectsED) o->SetActive(false);
    return;
  }
  const bool skin = prefs::ReadInt(prefs(), prefs::kSkin) != 0;
  // The size check keeps the unsigned subtraction from wrapping round to a huge count on a list of
  // fewer than two.
  const size_t shown = skin ? (objectsED.size() >= 2 ? objectsED.size() - 2 : 0) : objectsED.size();
  for (size_t k = 0; k < shown; ++k) objectsED[k]->SetActive(true);
}

// Throws MissingObject for a null object as well as for one without a canvas; the message then
// shows "?" for the name.
void ShockerManager::SetLayer(engine::GameObject* object, int order) {
  engine::Canvas* canvas = object ? object->GetComponent<engine::Canvas>() : nullptr;
  if (!canvas) throw engine::MissingObject("\"" + (object ? object->name() : std::string("?")) + "\" has no interface layer");
  canvas->sortingOrder = order;
}

void ShockerManager::SetOrderInLayer(bool i) {
  engine::GameObject& model = GameHooks::Of(engine()).ShownModel();
  SetLayer(battery.Require(), i ? 12 : 0);
  SetLayer(model.GetChild(0), i ? 12 : 0);
  SetLayer(model.GetChild(1), i ? 13 : 1);
  SetLayer(model.GetChild(6), i ? 13 : 2);
}

// A banner of the second network stays on the screen.
void ShockerManager::CheckWhichBannerIsOn() { GameHooks::Of(engine()).ClearBannerForPanel(); }

void ShockerManager::Register(engine::ClassBuilder<ShockerManager>& c) {
  // Most entries bind a member directly. numbersINeed goes through a getter that returns a copy,
  // and vibration shows only whether a reference is held.
  c.field("partsOfShocker", &ShockerManager::partsOfShocker)
      .field("electricity", &ShockerManager::electricity)
      .field("electricityPanel", &ShockerManager::electricityPanel)
      .field("numberOfShockerPart", &ShockerManager::numberOfShockerPart)
      .field("collorElectricity", &ShockerManager::collorElectricity)
      .field("ShockIsEnable", &ShockerManager::ShockIsEnable)
      .field("buttonsOnOff", &ShockerManager::buttonsOnOff)
      .field("animFinished", &ShockerManager::animFinished)
      .field("TapToShockText", &ShockerManager::TapToShockText)
      .field("batteryFill", &ShockerManager::batteryFill)
      .field("skins", &ShockerManager::skins)
      .field("skinPartsOfShocker", &ShockerManager::skinPartsOfShocker)
      .field("skinsLight", &ShockerManager::skinsLight)
      .field("animator", &ShockerManager::animator)
      .field("animationFirstTimeFurther", &ShockerManager::animationFirstTimeFurther)
      .field("animationFirstTimeBack", &ShockerManager::animationFirstTimeBack)
      .field("AnimationForStart", &ShockerManager::AnimationForStart)
      .field("AnimationForEnd", &ShockerManager::AnimationForEnd)
      .field("lights", &ShockerManager::lights)
      .field("SomeButtonIsOn", &ShockerManager::SomeButtonIsOn)
      .field("firstClick1", &ShockerManager::firstClick1)
      .field("firstClick2", &ShockerManager::firstClick2)
      .field("firstClick3", &ShockerManager::firstClick3)
      .field("firstClick4", &ShockerManager::firstClick4)
      .field("objectsED", &ShockerManager::objectsED)
      .field("battery", &ShockerManager::battery)
      .field("endPosition", &ShockerManager::endPosition)
      .field("startPosition", &ShockerManager::startPosition)
      .field("content", &ShockerManager::content)
      .field("WhichShocker", &ShockerManager::WhichShocker)
      .field("NumOfClip", &ShockerManager::NumOfClip)
      .property<std::vector<int>>("numbersINeed", [](const ShockerManager& s) { return s.numbersINeed; })
      .field("In", &ShockerManager::In)
      .property<bool>("vibration", [](const ShockerManager& s) { return static_cast<bool>(s.vibration); })
      .op("buttonPlayShocker", &ShockerManager::buttonPlayShocker)
      .op("SetOrderInLayer", &ShockerManager::SetOrderInLayer)
      .op("EnableAndDisableObjects", &ShockerManager::EnableAndDisableObjects)
      .op("ChoseSound", &ShockerManager::ChoseSound)
      .op("CheckWhichBannerIsOn", &ShockerManager::CheckWhichBannerIsOn)
      .op("ShockPanel", &ShockerManager::ShockPanel)
      .op("CallShockerBackOnStartPosition", &ShockerManager::CallShockerBackOnStartPosition)
      .op("BatteryControl", &ShockerManager::BatteryControl)
      .op("SetUpForVibration", &ShockerManager::SetUpForVibration)
      .op("Vibrate", &ShockerManager::Vibrate)
      .op("TurnOffSkinPartsOfShocker", &ShockerManager::TurnOffSkinPartsOfShocker)
      .op("AttachSkinLightToScriptUsingCode", &ShockerManager::AttachSkinLightToScriptUsingCode)
      .op("CheckSkinIsSelectedOnStart", &ShockerManager::CheckSkinIsSelectedOnStart)
      .op("Button1ForShockerParts", &ShockerManager::Button1ForShockerParts)
      .op("Button2ForShockerParts", &ShockerManager::Button2ForShockerParts)
      .op("Button3ForShockerParts", &ShockerManager::Button3ForShockerParts)
      .op("Button4ForShockerParts", &ShockerManager::Button4ForShockerParts)
      .op("SkinButton", &ShockerManager::SkinButton)
      .instanceSlot(&instance);
}

ENGINE_REGISTER(ShockerManager);
