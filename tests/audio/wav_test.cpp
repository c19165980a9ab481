// Reading WAV files: every supported encoding round trips, unknown chunks are skipped, and
// broken files are refused with a message that names the file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "platform/audio/wav.h"
#include "platform/engine/assets.h"
#include "wav_bytes.h"

namespace audiotest {
namespace {

using engine::AudioClip;
using engine::AudioFormatError;
using ::testing::AllOf;
using ::testing::HasSubstr;

// Feeds the WAV reader files put together byte by byte and checks what comes out. A format case
// lists raw sample values; one helper encodes them into a file and another works out the float the
// reader must give, so both have to treat tag and bit depth alike. A refusal case pairs a function
// that builds broken bytes with a fragment of the expected message. The remaining tests cover
// chunk skipping, a missing file, loading through the asset folders and the checks in the clip's
// constructor.
struct FormatCase {
  const char* label;
  uint16_t tag;  // 1 integer PCM, 3 float
  uint16_t bits;
  uint16_t channels;
  uint32_t rate;
  bool extensible;
  std::vector<double> raw;  // integer sample values, or float values, interleaved
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.label; }

// What the reader must give for a raw sample: integers scaled so that full scale is -1..1.
float Expected(const FormatCase& c, double raw) {
  if (c.tag == 3) return static_cast<float>(raw);
  // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
  // becomes about 0.992.
  if (c.bits == 8) return static_cast<float>((raw - 128) / 128.0);
  // Divides by 2^(bits - 1), so 16-bit -32768 gives exactly -1 while 32767 falls just short of 1.
  return static_cast<float>(raw / std::ldexp(1.0, c.bits - 1));
}

Bytes Encode(const FormatCase& c) {
  Bytes data;
  for (double v : c.raw) {
    if (c.tag == 3) {
      float f = static_cast<float>(v);
      uint32_t u;
      // Copies the bit pattern of the float. A cast would convert the value instead and lose the
      // fraction.
      std::memcpy(&u, &f, 4);
      Put32(data, u);
    } else if (c.bits == 8) {
      data.push_back(static_cast<uint8_t>(v));
    } else {
      // Goes through int64_t because converting a negative double straight to an unsigned type is
      // undefined. From there it wraps to two's complement: -1 becomes 0xFFFFFFFF, and the Put
      // functions write as many of its low bytes as the depth needs.
      const auto u = static_cast<uint32_t>(static_cast<int64_t>(v));
      if (c.bits == 16) Put16(data, u);
      if (c.bits == 24) Put24(data, u);
      if (c.bits == 32) Put32(data, u);
    }
  }
  return Riff({{"fmt ", FmtBody(c.tag, c.channels, c.rate, c.bits, c.extensible)}, {"data", data}});
}

class WavFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavFormats, SamplesRateAndDurationRoundTrip) {
  const FormatCase& c = GetParam();
  // The label is part of both the folder and the test name, so two cases must not share one.
  TempFolder dir(std::string("fmt-") + c.label);
  const auto file = dir.path() / "clip.wav";
  WriteFile(file, Encode(c));

  auto clip = engine::ReadWav(file, "clip.wav");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "clip.wav");
  EXPECT_EQ(clip->sampleRate(), static_cast<int>(c.rate));
  EXPECT_EQ(clip->channels(), c.channels);
  // The raw list is interleaved: six values in stereo are three frames.
  const size_t frames = c.raw.size() / c.channels;
  ASSERT_EQ(clip->frames(), frames);
  EXPECT_DOUBLE_EQ(clip->duration(), static_cast<double>(frames) / c.rate);
  for (size_t i = 0; i < c.raw.size(); ++i) {
    // Value i belongs to frame i / channels and channel i % channels, so in stereo value 3 is the
    // right channel of frame 1.
    EXPECT_FLOAT_EQ(clip->Sample(i / c.channels, static_cast<int>(i % c.channels)), Expected(c, c.raw[i]))
        << "sample " << i << " (raw " << c.raw[i] << ")";
  }
}

// Kept as double, which holds every 32-bit integer exactly; a float would round the maximum up to
// 2^31.
constexpr double kI32Min = std::numeric_limits<int32_t>::min();
constexpr double kI32Max = std::numeric_limits<int32_t>::max();

// The integer cases include both ends of their range, and the mono ones also the values next to
// silence, where a wrong offset or a lost sign shows.
INSTANTIATE_TEST_SUITE_P(
    Encodings, WavFormats,
    ::testing::Values(
        FormatCase{"pcm8_mono", 1, 8, 1, 8000, false, {0, 1, 64, 127, 128, 129, 200, 255}},
        FormatCase{"pcm16_mono", 1, 16, 1, 44100, false, {-32768, -16384, -1, 0, 1, 12345, 32767}},
        // Left and right differ in sign, so a swapped or dropped channel shows.
        FormatCase{"pcm16_stereo", 1, 16, 2, 22050, false, {1000, -1000, 2000, -2000, 32767, -32768}},
        FormatCase{"pcm24_mono", 1, 24, 1, 48000, false, {-8388608, -4194304, -1, 0, 1, 5000000, 8388607}},
        FormatCase{"pcm24_stereo_extensible", 1, 24, 2, 96000, true, {8388607, -8388608, 65536, -65536}},
        FormatCase{"pcm32_mono", 1, 32, 1, 11025, false, {kI32Min, -1, 0, 1, 1073741824, kI32Max}},
        FormatCase{"float_mono", 3, 32, 1, 44100, false, {-1, -0.5, 0, 0.25, 0.999, 1}},
        FormatCase{"float_stereo_extensible", 3, 32, 2, 32000, true, {0.5, -0.5, 0.125, -0.75}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WavReader, SkipsUnknownChunksAroundTheAudio) {
  // 1.5 s at 8 kHz, behind an odd-sized chunk (with its pad byte) and a LIST chunk, and
  // followed by a trailing chunk.
  std::vector<int16_t> samples(12000);
  // Runs from -1000 upwards in steps of 37, wrapping within -1000 to 999, so a wrong start offset
  // changes the values. The index is unsigned, so the subtraction wraps for small values, and the
  // cast to int16_t brings the negative number back.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
  Bytes data;
  for (int16_t s : samples) Put16(data, static_cast<uint16_t>(s));
  // The 3-byte and 27-byte chunks are padded, but their headers give the unpadded size. A reader
  // that stepped by that size alone would look for the next id one byte early.
  Bytes bytes = Riff({{"junk", {1, 2, 3}},
                      {"fmt ", FmtBody(1, 1, 8000, 16)},
                      {"LIST", Bytes(27, 'x')},
                      {"data", data},
                      {"cue ", Bytes(8, 0)}});

  auto clip = engine::DecodeWav(bytes, "long.wav", "long.wav");
  EXPECT_DOUBLE_EQ(clip->duration(), 1.5);
  ASSERT_EQ(clip->frames(), samples.size());
  EXPECT_FLOAT_EQ(clip->Sample(0, 0), -1000 / 32768.0f);
  // The last sample is 963. Together with the frame count it shows that the data neither stops
  // short nor runs on into the trailing chunk.
  EXPECT_FLOAT_EQ(clip->Sample(11999, 0), samples[11999] / 32768.0f);
}

// The bytes come from a function, so each broken file is built when its test runs. The label names
// the test, its folder and its file.
struct BadCase {
  const char* label;
  std::function<Bytes()> bytes;
  const char* reason;  // a fragment of the message
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }

// 60 bytes: 12 of RIFF header, 8 + 16 of fmt, 8 of data header and 16 of samples. The cut cases
// rely on this layout: 17 bytes end inside the fmt chunk's header, 30 inside its body, and 55
// inside the samples.
Bytes Valid16() { return Pcm16(8000, {1, 2, 3, 4, 5, 6, 7, 8}); }

// The default 8 bytes are four whole frames of 16-bit mono, so with such a format only the fmt
// chunk can be at fault.
Bytes WithFmt(Bytes fmt, Bytes data = Bytes(8, 0)) { return Riff({{"fmt ", std::move(fmt)}, {"data", std::move(data)}}); }

class WavRefusals : public ::testing::TestWithParam<BadCase> {};

TEST_P(WavRefusals, RefusedWithTheFileAndTheReason) {
  const BadCase& c = GetParam();
  TempFolder dir(std::string("bad-") + c.label);
  const auto file = dir.path() / (std::string(c.label) + ".wav");
  WriteFile(file, c.bytes());
  try {
    engine::ReadWav(file, "x.wav");
    // Reached only when nothing was thrown. An exception of another type is not caught here, and
    // GoogleTest reports it as a failure.
    FAIL() << "the file was read";
  } catch (const AudioFormatError& e) {
    // The message must give the path on disk, not the clip name "x.wav" that was passed along with
    // it.
    EXPECT_THAT(e.what(), AllOf(HasSubstr(file.string()), HasSubstr(c.reason)));
  }
}

// Each case should break one rule only. Three channels get 12 bytes, two whole frames of 6, while
// partial_frame gets 6 bytes where a frame takes 4. The 4-bit and 12-bit cases pass their own
// block size, because channels * bits / 8 would round down to 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Broken, WavRefusals,
    ::testing::Values(
        BadCase{"empty", [] { return Bytes{}; }, "not a RIFF/WAVE"},
        BadCase{"text", [] { return Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'}; },
                "not a RIFF/WAVE"},
        BadCase{"other_riff", [] { return Riff({{"avih", Bytes(8, 0)}}, "AVI "); }, "not a RIFF/WAVE"},
        BadCase{"cut_in_data", [] { Bytes b = Valid16(); b.resize(b.size() - 5); return b; }, "truncated"},
        BadCase{"cut_in_fmt", [] { Bytes b = Valid16(); b.resize(30); return b; }, "truncated"},
        BadCase{"cut_in_header", [] { Bytes b = Valid16(); b.resize(17); return b; }, "truncated"},
        BadCase{"no_data", [] { return Riff({{"fmt ", FmtBody(1, 1, 8000, 16)}}); }, "no data chunk"},
        BadCase{"no_fmt", [] { return Riff({{"LIST", Bytes(4, 0)}}); }, "no fmt chunk"},
        BadCase{"data_first", [] { return Riff({{"data", Bytes(4, 0)}, {"fmt ", FmtBody(1, 1, 8000, 16)}}); },
                "before its fmt"},
        BadCase{"short_fmt", [] { return WithFmt(Bytes(10, 1)); }, "fmt chunk is too short"},
        BadCase{"adpcm", [] { return WithFmt(FmtBody(2, 1, 8000, 4, false, 1)); }, "format 2"},
        BadCase{"three_channels", [] { return WithFmt(FmtBody(1, 3, 8000, 16), Bytes(12, 0)); }, "3 channels"},
        BadCase{"twelve_bits", [] { return WithFmt(FmtBody(1, 1, 8000, 12, false, 2)); }, "12 bits"},
        BadCase{"double_float", [] { return WithFmt(FmtBody(3, 1, 8000, 64)); }, "64 bits float"},
        BadCase{"block_size", [] { return WithFmt(FmtBody(1, 2, 8000, 16, false, 2)); }, "block size 2"},
        BadCase{"zero_rate", [] { return WithFmt(FmtBody(1, 1, 0, 16)); }, "sample rate is 0"},
        BadCase{"partial_frame", [] { return WithFmt(FmtBody(1, 2, 8000, 16), Bytes(6, 0)); }, "inside a sample frame"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WavReader, MissingFileNamesIt) {
  // EXPECT_THROW checks only the type, so the inner handler looks at the message and throws the
  // exception on.
  EXPECT_THROW(
      {
        try {
          engine::ReadWav("/nonexistent/dir/gone.wav", "gone.wav");
        } catch (const AudioFormatError& e) {
          EXPECT_THAT(e.what(), AllOf(HasSubstr("/nonexistent/dir/gone.wav"), HasSubstr("cannot be opened")));
          throw;
        }
      },
      AudioFormatError);
}

TEST(WavReader, AssetsLoadWavFilesAsClips) {
  TempFolder dir("assets");
  WriteFile(dir.path() / "sounds" / "beep.wav", Pcm16(16000, std::vector<int16_t>(8000, 100)));
  // Ends after two of the four bytes of the RIFF size.
  WriteFile(dir.path() / "sounds" / "broken.wav", Bytes{'R', 'I', 'F', 'F', 0, 0});
  engine::Assets assets;
  assets.AddFolder(dir.path());
  engine::RegisterAudioLoaders(assets);

  // Get is not tied to audio, so the cast checks that the WAV loader really produced a clip; it
  // gives null for another kind of asset.
  auto clip = std::dynamic_pointer_cast<AudioClip>(assets.Get("beep.wav"));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "beep.wav");
  EXPECT_DOUBLE_EQ(clip->duration(), 0.5);
  EXPECT_EQ(assets.Get("beep.wav"), clip);  // loaded once, shared

  EXPECT_THROW(
      {
        try {
          // The broken file has been in the folder since AddFolder without any complaint: it is
          // decoded, and refused, only when asked for.
          assets.Get("broken.wav");
        } catch (const AudioFormatError& e) {
          EXPECT_THAT(e.what(), HasSubstr("sounds/broken.wav"));
          throw;
        }
      },
      AudioFormatError);
}

// A sound swapped for a link out of the asset folders after the index was built is refused
// when it is opened, not read from outside.
TEST(WavReader, ASoundSwappedForALinkOutIsNotRead) {
  TempFolder dir("assets");
  TempFolder outside("outside");
  WriteFile(dir.path() / "sounds" / "beep.wav", Pcm16(16000, std::vector<int16_t>(800, 100)));
  WriteFile(dir.path() / "sounds" / "boop.wav", Pcm16(16000, std::vector<int16_t>(800, 100)));
  WriteFile(outside.path() / "stolen.wav", Pcm16(16000, std::vector<int16_t>(1600, 100)));
  engine::Assets assets;
  assets.AddFolder(dir.path());
  engine::RegisterAudioLoaders(assets);
  ASSERT_TRUE(assets.Get("beep.wav"));  // the index is built

  std::filesystem::remove(dir.path() / "sounds" / "boop.wav");
  std::filesystem::create_symlink(outside.path() / "stolen.wav", dir.path() / "sounds" / "boop.wav");
  try {
    assets.Get("boop.wav");
    ADD_FAILURE() << "read from outside the asset folders";
  } catch (const AudioFormatError& e) {
    EXPECT_THAT(e.what(), HasSubstr("outside the asset folders"));
  }
}

TEST(AudioClipTest, MadeInCodeChecksItsShape) {
  auto blank = AudioClip::Blank("quiet", 0.25, 8000, 2);
  // 0.25 s at 8000 Hz is 2000 frames, and two channels make that 4000 samples.
  EXPECT_EQ(blank->frames(), 2000u);
  EXPECT_EQ(blank->samples().size(), 4000u);
  EXPECT_DOUBLE_EQ(blank->duration(), 0.25);

  // Three samples cannot fill whole stereo frames. The next two pass no samples at all, so only
  // the zero rate or the zero channel count can be what is refused.
  EXPECT_THROW(AudioClip("odd", 44100, 2, std::vector<float>(3)), std::invalid_argument);
  EXPECT_THROW(AudioClip("norate", 0, 1, {}), std::invalid_argument);
  EXPECT_THROW(AudioClip("nochannels", 44100, 0, {}), std::invalid_argument);
}

}  // namespace
}  // namespace audiotest
