#pragma once
// Writes a mono buffer as a 16-bit PCM WAV file.

#include <filesystem>

#include "dsp.h"

namespace synth {

// Throws std::runtime_error when the file cannot be written.
void WriteWav16(const std::filesystem::path& file, const Buffer& samples);

}  // namespace synth
