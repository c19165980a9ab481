#pragma once
// Reading WAV files into audio clips: RIFF/WAVE with integer PCM of 8, 16, 24 or 32 bits or
// IEEE float of 32 bits (plain or in the extensible header), mono or stereo, any rate.
// Chunks other than "fmt " and "data" are skipped. Anything else, and any file cut short,
// is refused with an AudioFormatError that names the file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/audio/audio_clip.h"

namespace engine {

class Assets;

struct AudioFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `file` is only used in error messages.
std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string name, const std::string& file);
std::shared_ptr<AudioClip> ReadWav(const std::filesystem::path& file, std::string name);

// Makes the asset store load ".wav" files as audio clips.
void RegisterAudioLoaders(Assets& assets);

}  // namespace engine
