/*
 * Keeps a map of live voices by id and moves their positions in Advance instead of producing
 * sound. Start adds an entry; Stop, or a non-looping voice reaching its end, erases it. An id
 * missing from the map counts as an ended voice: changes to it do nothing and queries answer
 * false.
 */
#include "platform/audio/silent_audio_backend.h"

#include <cmath>

namespace engine {

VoiceId SilentAudioBackend::Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  // Ids count up from 1, so map order is start order, which Voices relies on.
  const VoiceId id = next_++;
  if (!clip) return id;  // nothing to play: the voice has ended already
  voices_[id] = VoiceState{id, std::move(clip), ClampVolume(volume), loop, false, 0.0};
  return id;
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = ClampVolume(volume);
}

void SilentAudioBackend::Stop(VoiceId voice) { voices_.erase(voice); }

void SilentAudioBackend::Pause(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void SilentAudioBackend::Resume(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && !it->second.paused;
}

bool SilentAudioBackend::IsPaused(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.paused;
}

void SilentAudioBackend::Advance(double realSeconds) {
  // Written as a negation so that NaN is refused along with zero and negative steps.
  if (!(realSeconds > 0)) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    VoiceState& v = it->second;
    if (!v.paused) v.position += realSeconds;
    // At 1000 samples per second, a one-second clip ends from position 0.9995 on.
    const double length = v.clip->duration();
    // Frame times are sums of inexact steps: less than half a sample left is played out.
    const double end = length - 0.5 / v.clip->sampleRate();
    if (v.loop) {
      // A position of 5.5 in a 2-second loop wraps to 1.5. The length test keeps an empty clip
      // from turning the position into NaN.
      if (length > 0 && v.position >= length) v.position = std::fmod(v.position, length);
      ++it;
    } else if (v.position >= end) {
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

std::optional<SilentAudioBackend::VoiceState> SilentAudioBackend::Inspect(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return std::nullopt;
  return it->second;
}

std::vector<SilentAudioBackend::VoiceState> SilentAudioBackend::Voices() const {
  std::vector<VoiceState> out;
  for (const auto& [id, v] : voices_) out.push_back(v);
  return out;
}

}  // namespace engine
