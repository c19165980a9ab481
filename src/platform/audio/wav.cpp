#include "platform/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/input_limits.h"

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, so host byte order and alignment do not matter: the bytes 0x44 0xAC give
// 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened to unsigned first, because a top byte of 128 or more shifted by 24 does
  // not fit a signed int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

// Holds only a view of the bytes and a reference to the file name, so both must outlive it;
// DecodeWav uses it as a temporary within one expression.
class Decoder {
 public:
  Decoder(std::span<const uint8_t> bytes, const std::string& file) : bytes_(bytes), file_(file) {}

  std::shared_ptr<AudioClip> Run(std::string name) {
    if (bytes_.size() < 12 || std::memcmp(bytes_.data(), "RIFF", 4) != 0 || std::memcmp(bytes_.data() + 8, "WAVE", 4) != 0) {
      Fail("it is not a RIFF/WAVE file");
    }
    // The RIFF size is not trusted: streaming writers often leave it wrong. Every chunk's
    // own size is checked against what the file really holds.
    bool haveFormat = false;
    size_t at = 12;
    while (at < bytes_.size()) {
      // The loop condition keeps at below the size, so the subtraction cannot wrap.
      if (bytes_.size() - at < 8) Fail("it is truncated inside a chunk header");
      std::string id(reinterpret_cast<const char*>(bytes_.data() + at), 4);
      const uint32_t size = U32(bytes_.data() + at + 4);
      const size_t body = at + 8;
      // Compared with what remains rather than by adding size to body, a sum that could overflow a
      // 32-bit size_t.
      if (size > bytes_.size() - body) {
        Fail("it is truncated: the \"" + id + "\" chunk holds " + std::to_string(size) + " bytes but only " +
             std::to_string(bytes_.size() - body) + " remain");
      }
      if (id == "fmt ") {
        ReadFormat(bytes_.subspan(body, size));
        haveFormat = true;
      } else if (id == "data") {
        if (!haveFormat) Fail("its data chunk comes before its fmt chunk");
        // Returning here leaves whatever follows the data chunk unread and unchecked.
        return Samples(bytes_.subspan(body, size), std::move(name));
      }
      // A 5-byte chunk at 12 has its body at 20 and the next header at 26. If the file ends
      // without the pad byte, at lands one past the size and the loop simply ends.
      at = body + size + (size & 1u);  // chunks are padded to an even size
    }
    Fail(haveFormat ? "it has no data chunk" : "it has no fmt chunk");
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw AudioFormatError("Cannot read the sound \"" + file_ + "\": " + why);
  }

  void ReadFormat(std::span<const uint8_t> f) {
    if (f.size() < 16) Fail("its fmt chunk is too short");
    fmt_.tag = U16(&f[0]);
    fmt_.channels = U16(&f[2]);
    fmt_.rate = U32(&f[4]);
    fmt_.blockAlign = U16(&f[12]);
    fmt_.bits = U16(&f[14]);
    if (fmt_.tag == kFormatExtensible) {
      // The real encoding is the first two bytes of the sub-format identifier.
      if (f.size() < 40) Fail("its extensible fmt chunk is too short");
      // Replacing the tag lets the checks below and Decode treat extensible files like plain ones.
      fmt_.tag = U16(&f[24]);
    }
    if (fmt_.tag != kFormatPcm && fmt_.tag != kFormatFloat) {
      Fail("its encoding (format " + std::to_string(fmt_.tag) + ") is neither integer PCM nor 32-bit float");
    }
    if (fmt_.channels != 1 && fmt_.channels != 2) {
      Fail("it has " + std::to_string(fmt_.channels) + " channels; only mono and stereo are read");
    }
    if (fmt_.rate == 0) Fail("its sample rate is 0");
    const bool intOk = fmt_.tag == kFormatPcm && (fmt_.bits == 8 || fmt_.bits == 16 || fmt_.bits == 24 || fmt_.bits == 32);
    const bool floatOk = fmt_.tag == kFormatFloat && fmt_.bits == 32;
    if (!intOk && !floatOk) {
      Fail("samples of " + std::to_string(fmt_.bits) + " bits" + (fmt_.tag == kFormatFloat ? " float" : "") +
           " are not supported");
    }
    // 16-bit stereo must give 4. Passing this check also means blockAlign is not zero, which the
    // remainder in Samples depends on.
    if (fmt_.blockAlign != fmt_.channels * (fmt_.bits / 8)) {
      Fail("its block size " + std::to_string(fmt_.blockAlign) + " does not match " + std::to_string(fmt_.channels) +
           " channels of " + std::to_string(fmt_.bits) + " bits");
    }
  }

  std::shared_ptr<AudioClip> Samples(std::span<const uint8_t> data, std::string name) const {
    if (data.size() % fmt_.blockAlign != 0) Fail("its data chunk ends inside a sample frame");
    // Counts single samples, not frames: 8 bytes of 16-bit stereo give 4 floats, kept in file
    // order.
    const size_t count = data.size() / (fmt_.bits / 8);
    std::vector<float> out(count);
    const uint8_t* p = data.data();
    for (size_t i = 0; i < count; ++i) out[i] = Decode(p + i * (fmt_.bits / 8));
    return std::make_shared<AudioClip>(std::move(name), static_cast<int>(fmt_.rate), fmt_.channels, std::move(out));
  }

  // Integer samples are divided by half their range, so the lowest value becomes exactly -1. p
  // must point at bits / 8 readable bytes.
  float Decode(const uint8_t* p) const {
    switch (fmt_.bits) {
      case 8:
        // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
        // about 0.992.
        return (static_cast<int>(p[0]) - 128) / 128.0f;
      case 16:
        return static_cast<int16_t>(U16(p)) / 32768.0f;
      case 24: {
        // The three bytes go into the top of the word so that the shift back down carries the
        // sign: FF FF FF becomes 0xFFFFFF00 and then -1.
        int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                         static_cast<uint32_t>(p[2]) << 24) >> 8;
        return static_cast<float>(v / 8388608.0);
      }
      default: {
        const uint32_t raw = U32(p);
        if (fmt_.tag == kFormatFloat) {
          float f;
          std::memcpy(&f, &raw, sizeof f);
          // NaN and infinity become silence; finite values beyond -1..1 pass through unclamped.
          return std::isfinite(f) ? f : 0.0f;
        }
        return static_cast<float>(static_cast<int32_t>(raw) / 2147483648.0);
      }
    }
  }

  std::span<const uint8_t> bytes_;
  const std::string& file_;
  Format fmt_;
};

}  // namespace

std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string name, const std::string& file) {
  return Decoder(bytes, file).Run(std::move(name));
}

std::shared_ptr<AudioClip> ReadWav(const std::filesystem::path& file, std::string name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AudioFormatError("Cannot read the sound \"" + file.string() + "\": the file cannot be opened");
  // In one read of the file's size (a music file is megabytes).
  std::vector<uint8_t> bytes;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
  } else if (size < 0) {
    in.clear();
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());  // not seekable
  }
  if (in.bad()) throw AudioFormatError("Cannot read the sound \"" + file.string() + "\": reading it failed");
  return DecodeWav(bytes, std::move(name), file.string());
}

// A sound asset, at most: ten minutes of stereo 16-bit sound at 48 kHz fit, with room.
constexpr std::size_t kMaxSoundBytes = 256u << 20;

void RegisterAudioLoaders(Assets& assets) {
  auto load = [&assets](const std::filesystem::path& file, const std::string& name) -> AssetPtr {
    // Read through the asset folders' check, on the file actually opened.
    std::string bytes;
    try {
      bytes = assets.ReadConfined(file, kMaxSoundBytes);
    } catch (const InputError& e) {
      throw AudioFormatError("Cannot read the sound \"" + file.string() + "\": " + e.what());
    }
    return DecodeWav(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), name, file.string());
  };
  assets.SetLoader(".wav", load);
  assets.SetLoader(".WAV", load);
}

}  // namespace engine
