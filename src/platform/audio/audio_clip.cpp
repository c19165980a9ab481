/*
 * Checks and stores decoded samples, deriving the frame count from them, and makes silent clips
 * that pass through the same checks.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : Asset(std::move(name)), sampleRate_(sampleRate), channels_(channels), frames_(0), samples_(std::move(samples)) {
  if (sampleRate_ <= 0) throw std::invalid_argument("audio clip \"" + this->name() + "\": the sample rate must be positive");
  if (channels_ <= 0) throw std::invalid_argument("audio clip \"" + this->name() + "\": it needs at least one channel");
  // The channel count is known to be positive here, so the remainder cannot divide by zero. With 2
  // channels, 6 samples make 3 frames and 5 are refused; no samples at all make a valid clip of 0
  // frames.
  if (samples_.size() % static_cast<size_t>(channels_) != 0) {
    throw std::invalid_argument("audio clip \"" + this->name() + "\": the samples are not a whole number of frames");
  }
  frames_ = samples_.size() / static_cast<size_t>(channels_);
}

std::shared_ptr<AudioClip> AudioClip::Blank(std::string name, double seconds, int sampleRate, int channels) {
  const double frames = std::round(std::max(0.0, seconds) * sampleRate);
  // A negative channel count becomes 0 here, so that the constructor reports it instead of a huge
  // allocation failing first.
  std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(std::max(channels, 0)), 0.0f);
  return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, std::move(samples));
}

}  // namespace engine
