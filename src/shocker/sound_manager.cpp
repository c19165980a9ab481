#include "shocker/sound_manager.h"

#include <stdexcept>
#include <string>

#include "platform/engine/engine.h"
#include "platform/storage/preferences.h"
#include "prefs/access.h"
#include "prefs/keys.h"

engine::Ref<SoundManager> SoundManager::instance;

namespace {
// The stored value is inverted: 0 means sound on, anything else means muted.
bool Muted(engine::Preferences& store) { return prefs::ReadInt(store, prefs::kSound) != 0; }
}  // namespace

void SoundManager::Awake() {
  engine::ClaimSlot(instance, *this);
  BgSoundIsActive = true;
}

engine::AudioSource& SoundManager::Source(int index) {
  if (index < 0 || static_cast<size_t>(index) >= ListOfSources.size()) {
    throw std::out_of_range("SoundManager has no audio source " + std::to_string(index));
  }
  return *ListOfSources[static_cast<size_t>(index)];
}

void SoundManager::PlaySound(const std::shared_ptr<engine::AudioClip>& audioClip, int source, float volume) {
  engine::AudioSource& s = Source(source);
  if (Muted(prefs())) {
    s.Stop();
    return;
  }
  s.SetClip(audioClip);
  s.SetVolume(volume);
  s.Play();
}

void SoundManager::StopSound(int source) { Source(source).Stop(); }

void SoundManager::PlayBGSound(int i, float volume) {
  if (Muted(prefs())) {
    SetFloat(0);
    return;
  }
  engine::AudioSource& bg = *BGSource;
  bg.SetClip(BGClip.at(static_cast<size_t>(i)));
  bg.SetVolume(0);
  bg.Play();
  BgSoundIsActive = true;
  SetFloat(volume);
  if (scenes().IsLoaded("SampleScene")) {
    SetFloat(0);
    BgSoundIsActive = false;
  }
}

void SoundManager::PauseBG(bool stop) {
  if (stop) {
    BGSource->Stop();
  } else {
    BGSource->Play();  // from the beginning, at whatever volume the source has
  }
}

void SoundManager::SetFloat(float volume) {
  tweens().Cancel(fade_);  // the replaced fade's end step never runs
  engine::Ref<engine::AudioSource> source = BGSource;
  engine::Ref<SoundManager> self(this);
  engine::Tween& t = tweens().Value(BGSource->volume(), volume, 1.0f, engine::Ref<engine::Object>(this));
  t.SetEase(engine::Ease::Linear)
      .SetIgnoreTimeScale(true)
      .SetOnUpdate([source](float v) {
        if (engine::AudioSource* s = source.get()) s->SetVolume(v);
      })
      .SetOnComplete([self, volume] {
        if (SoundManager* m = self.get()) m->OnCompleteStop(volume);
      });
  fade_ = t.id();
}

void SoundManager::OnCompleteStop(float volume) {
  if (volume != 0) return;
  BGSource->Stop();
  BGSource->SetVolume(0);
}

void SoundManager::Register(engine::ClassBuilder<SoundManager>& c) {
  c.field("ListOfSources", &SoundManager::ListOfSources)
      .field("AudioClips", &SoundManager::AudioClips)
      .field("BGSource", &SoundManager::BGSource)
      .field("BGClip", &SoundManager::BGClip)
      .field("BgSoundIsActive", &SoundManager::BgSoundIsActive)
      .op("PlaySound", &SoundManager::PlaySound)
      .op("PlayEffect", static_cast<void (SoundManager::*)(int, int)>(&SoundManager::PlayEffect))
      .op("PlayBGSound", &SoundManager::PlayBGSound)
      .op("StopSound", &SoundManager::StopSound)
      .op("PauseBG", &SoundManager::PauseBG)
      .op("SetFloat", &SoundManager::SetFloat)
      .op("OnCompleteStop", &SoundManager::OnCompleteStop)
      .instanceSlot(&instance);
}

ENGINE_REGISTER(SoundManager);
