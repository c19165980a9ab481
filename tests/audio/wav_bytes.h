#pragma once
// Builds WAV files byte by byte, independently of the reader under test, so that the tests
// can make every supported encoding and every way a file can be broken.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace audiotest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put24(Bytes& b, uint32_t v) {
  Put16(b, v);
  b.push_back(static_cast<uint8_t>(v >> 16));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v);
  Put16(b, v >> 16);
}

struct Chunk {
  std::string id;  // four characters
  Bytes body;
};

// The fmt chunk's body. `extensible` wraps the encoding in WAVE_FORMAT_EXTENSIBLE.
inline Bytes FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool extensible = false,
                     int blockAlign = -1) {
  const uint16_t align = blockAlign >= 0 ? static_cast<uint16_t>(blockAlign) : static_cast<uint16_t>(channels * bits / 8);
  Bytes b;
  Put16(b, extensible ? 0xFFFE : tag);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * align);
  Put16(b, align);
  Put16(b, bits);
  if (extensible) {
    Put16(b, 22);
    Put16(b, bits);                      // valid bits
    Put32(b, channels == 2 ? 0x3 : 0x4);  // speaker mask
    Put16(b, tag);                       // sub-format GUID: the tag, then the fixed tail
    const uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), std::begin(tail), std::end(tail));
  }
  return b;
}

// A RIFF file of the given chunks; odd-sized chunks get their pad byte.
inline Bytes Riff(const std::vector<Chunk>& chunks, const std::string& form = "WAVE") {
  Bytes body(form.begin(), form.end());
  for (const Chunk& c : chunks) {
    body.insert(body.end(), c.id.begin(), c.id.end());
    Put32(body, static_cast<uint32_t>(c.body.size()));
    body.insert(body.end(), c.body.begin(), c.body.end());
    if (c.body.size() % 2) body.push_back(0);
  }
  Bytes out{'R', 'I', 'F', 'F'};
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Mono 16-bit PCM of the given samples.
inline Bytes Pcm16(uint32_t rate, const std::vector<int16_t>& samples) {
  Bytes data;
  for (int16_t s : samples) Put16(data, static_cast<uint16_t>(s));
  return Riff({{"fmt ", FmtBody(1, 1, rate, 16)}, {"data", data}});
}

inline void WriteFile(const std::filesystem::path& file, const Bytes& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder for one test, removed with it.
class TempFolder {
 public:
  explicit TempFolder(const std::string& label)
      : path_(std::filesystem::temp_directory_path() / ("shocker-audio-" + label + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace audiotest
