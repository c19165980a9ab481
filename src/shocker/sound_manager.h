#pragma once
// Every sound of the app: effect clips on a few audio sources and one background track with
// one-second fades. It honours the stored sound setting on every call.

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/registry.h"
#include "platform/engine/tween.h"
#include "shocker/effect_clip.h"

class SoundManager : public engine::Component {
 public:
  static engine::Ref<SoundManager> instance;
  static constexpr int kShockSource = 0;
  static constexpr int kInterfaceSource = 1;

  std::vector<engine::Ref<engine::AudioSource>> ListOfSources;  // kShockSource, kInterfaceSource
  std::vector<std::shared_ptr<engine::AudioClip>> AudioClips;
  engine::Ref<engine::AudioSource> BGSource;
  std::vector<std::shared_ptr<engine::AudioClip>> BGClip;
  bool BgSoundIsActive = false;

  void Awake() override;

  void PlaySound(const std::shared_ptr<engine::AudioClip>& audioClip, int source, float volume);
  // Effect clip n on a source at volume 0.9, the way every caller plays effects.
  void PlayEffect(int clip, int source) { PlaySound(AudioClips.at(static_cast<size_t>(clip)), source, 0.9f); }
  // An interface clip, on the interface source.
  void PlayEffect(EffectClip clip) { PlayEffect(static_cast<int>(clip), kInterfaceSource); }
  void StopSound(int source);
  void PlayBGSound(int i, float volume);
  void PauseBG(bool stop);
  void SetFloat(float volume);
  void OnCompleteStop(float volume);

  static void Register(engine::ClassBuilder<SoundManager>& c);

 private:
  engine::AudioSource& Source(int index);
  engine::TweenId fade_ = 0;
};
