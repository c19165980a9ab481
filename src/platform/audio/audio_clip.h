#pragma once
// A decoded sound: interleaved float samples in -1..1 at the clip's own rate. Clips are
// loaded from WAV files (see wav.h) or made in code, and never change once made.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  static constexpr const char* kKind = "audio clip";

  // `samples` holds frames * channels values, channel by channel within each frame.
  // Throws std::invalid_argument for a rate or channel count of 0, or a sample count that
  // is not a whole number of frames.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  // A silent clip of the given length, rounded to whole frames (for tests and placeholders).
  static std::shared_ptr<AudioClip> Blank(std::string name, double seconds, int sampleRate = 44100,
                                          int channels = 1);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  size_t frames() const { return frames_; }
  double duration() const { return static_cast<double>(frames_) / sampleRate_; }  // seconds
  const std::vector<float>& samples() const { return samples_; }
  float Sample(size_t frame, int channel) const { return samples_[frame * channels_ + channel]; }

 private:
  int sampleRate_;
  int channels_;
  size_t frames_;
  std::vector<float> samples_;
};

}  // namespace engine
