#pragma once
// What the shocker scene's manager and the selection scenes' manager do alike: the settings
// panel's sound, vibration and light switches with the light's permission panel, and the
// camera that moves up to make room for a banner. Each manager keeps its own fields (scene
// data names them); these work on whichever manager is passed in. `vibrationActive` is passed
// on its own because one manager keeps it per instance and the other for all scenes.

#include "ads/admob_banner.h"
#include "ads/full_screen.h"
#include "platform/android/permissions.h"
#include "platform/storage/preferences.h"
#include "platform/ui/camera.h"
#include "prefs/access.h"
#include "prefs/keys.h"
#include "services/banner_is.h"
#include "services/iron_source_manager.h"
#include "shocker/flash_manager.h"
#include "shocker/sound_manager.h"

namespace scene_panel {

inline void PanelEffect(EffectClip clip) { SoundManager::instance->PlayEffect(clip); }

// Shows one of a setting's two images and hides the other.
inline void ShowOneOf(engine::GameObject& shown, engine::GameObject& hidden) {
  hidden.SetActive(false);
  shown.SetActive(true);
}

// The camera permission is held already, given here before or in the phone's own settings.
inline bool CameraPermissionHeld(engine::Engine& engine) {
  auto* permissions = engine.FindService<android::Permissions>();
  return permissions && permissions->HasUserAuthorizedPermission(std::string(android::kCameraPermission));
}

template <class M>
void CheckSettings(M& m, bool& vibrationActive) {
  m.soundActive = prefs::ReadInt(m.prefs(), prefs::kSound) == 0;
  if (m.soundActive) ShowOneOf(*m.SoundOnImage, *m.SoundOffImage); else ShowOneOf(*m.SoundOffImage, *m.SoundOnImage);
  vibrationActive = prefs::ReadInt(m.prefs(), prefs::kVibration) == 1;
  if (vibrationActive) ShowOneOf(*m.VibrationOnImage, *m.VibrationOffImage); else ShowOneOf(*m.VibrationOffImage, *m.VibrationOnImage);
  m.lightActive = prefs::ReadInt(m.prefs(), prefs::kLight) == 1;
  if (m.lightActive) ShowOneOf(*m.lightOnImage, *m.lightOffImage); else ShowOneOf(*m.lightOffImage, *m.lightOnImage);
}

template <class M>
void SoundButton(M& m) {
  PanelEffect(EffectClip::Switch);  // before the change: heard only when switching sound off
  if (m.soundActive) {
    ShowOneOf(*m.SoundOffImage, *m.SoundOnImage);
    m.soundActive = false;
    prefs::WriteInt(m.prefs(), prefs::kSound, 1);
  } else {
    ShowOneOf(*m.SoundOnImage, *m.SoundOffImage);
    m.soundActive = true;
    prefs::WriteInt(m.prefs(), prefs::kSound, 0);
  }
  m.prefs().Save();
}

template <class M>
void VibrationButton(M& m, bool& vibrationActive) {
  PanelEffect(EffectClip::Switch);
  if (vibrationActive) {
    ShowOneOf(*m.VibrationOffImage, *m.VibrationOnImage);
    vibrationActive = false;
    prefs::WriteInt(m.prefs(), prefs::kVibration, 0);
  } else {
    ShowOneOf(*m.VibrationOnImage, *m.VibrationOffImage);
    vibrationActive = true;
    prefs::WriteInt(m.prefs(), prefs::kVibration, 1);
  }
  m.prefs().Save();
}

template <class M>
void LightButton(M& m) {
  if (m.lightActive) {
    m.LightOnOFF(false);
  } else if (prefs::ReadInt(m.prefs(), prefs::kPermisionForFirstTime) != 0 || CameraPermissionHeld(m.engine())) {
    m.permisionOnStart = true;
    m.LightOnOFF(true);
  } else {
    PanelEffect(EffectClip::Question);
    m.LightPermisionPanel->SetActive(true);
  }
}

template <class M>
void LightOnOFF(M& m, bool on) {
  PanelEffect(EffectClip::Switch);
  if (on) {
    m.LightPermisionPanel->SetActive(false);
    if (!m.SettingsPanel->activeSelf()) {
      m.SettingsPanel->SetActive(true);
      m.StartSequence(m.WaitToTurnOnLight(), "WaitToTurnOnLight");
    } else if (m.permisionOnStart) {
      PanelEffect(EffectClip::Switch);
      ShowOneOf(*m.lightOnImage, *m.lightOffImage);
    } else {
      m.StartSequence(m.WaitToTurnOnLight(), "WaitToTurnOnLight");
    }
    m.lightActive = true;
    prefs::WriteInt(m.prefs(), prefs::kLight, 1);
    if (prefs::ReadInt(m.prefs(), prefs::kPermisionForFirstTime) == 0) prefs::WriteInt(m.prefs(), prefs::kPermisionForFirstTime, 1);
  } else {
    PanelEffect(EffectClip::Switch);
    ShowOneOf(*m.lightOffImage, *m.lightOnImage);
    m.lightActive = false;
    prefs::WriteInt(m.prefs(), prefs::kLight, 0);
  }
  m.prefs().Save();
}

// The answer to the light's permission panel: "allow" asks the system (or finds the permission
// held already) and switches the light to what it grants; a refusal closes the panel as well.
// The manager may be gone by the time the answer comes.
template <class M>
void AllowDenyForPermision(M& m, int i) {
  if (i != 0) {
    engine::Ref<M> self(&m);
    FlashManager::instance->CheckForVibrationPermission([self](bool granted) {
      M* manager = self.get();
      if (!manager) return;
      manager->LightOnOFF(granted);
      if (!granted) manager->LightPermisionPanel->SetActive(false);
    });
  } else {
    m.LightPermisionPanel->SetActive(false);
  }
}

// The end of the light's short wait, once the settings panel is up.
template <class M>
void ShowLightOn(M& m) {
  PanelEffect(EffectClip::Switch);
  ShowOneOf(*m.lightOnImage, *m.lightOffImage);
}

template <class M>
void MoveUpCamera(M& m, bool native) {
  const AdmobBANER& B = *AdmobBANER::instance;
  m.cam->template GetComponent<engine::Camera>()->rect = {0, native ? B.OffsetForNativeBanner : B.OffsetForBannerAdMob, 1, 1};
}

template <class M>
void MoveDownCamera(M& m) { m.cam->template GetComponent<engine::Camera>()->rect = {0, 0, 1, 1}; }

template <class M>
void BannerUpdate(M& m) {
  AdmobBANER& B = *AdmobBANER::instance;
  const BannerIS* second = B.ironSource ? B.ironSource->Banner.get() : nullptr;
  const bool secondLoaded = second && second->LoadedAd;
  const bool secondShown = second && second->ISShowedBanner;
  const bool nativePanelShown = B.adNativePanel && B.adNativePanel->activeInHierarchy();
  if ((B.nativeLoaded || nativePanelShown) && m.InIF) {
    m.MoveUpCamera(true);
    if (!nativePanelShown && !ads::FullScreenAdOpen()) B.BannersControl(true);
    m.InIF = false;
    m.InElse = true;
  } else if ((B.isBannerLoaded || AdmobBANER::AdMobBannerShowed) && m.InIF) {
    m.InIF = false;
    m.InElse = true;
    m.MoveUpCamera(false);
    if (!AdmobBANER::AdMobBannerShowed && !ads::FullScreenAdOpen()) B.BannersControl(true);
  } else if ((secondLoaded || secondShown) && m.InIF) {
    m.InIF = false;
    m.InElse = true;
    m.MoveUpCamera(false);
    if (!secondShown && !ads::FullScreenAdOpen()) B.BannersControl(true);
  }
  if (!B.isBannerLoaded && !B.nativeLoaded && !secondLoaded && m.InElse) {
    m.InIF = true;
    m.MoveDownCamera();
    if (AdmobBANER::AdMobBannerShowed) B.BannersControl(false);
    m.InElse = false;
  }
}

}  // namespace scene_panel
