// The SDL2_mixer backend, on SDL's dummy sound driver (a real mixer thread that plays into
// nothing) and with no usable driver at all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "platform/engine/log.h"
#include "platform/sdl/sdl_audio.h"

namespace audiotest {
namespace {

using engine::AudioClip;
using engine::LogLevel;
using engine::SdlMixerBackend;

// Drives the mixer backend through its voice calls and compares its answers with SDL_mixer's own
// channel state. Each test first opens the backend on a driver chosen by name. Without a device,
// voices age by the time given to Advance; with the dummy device the mixer runs the channels, and
// Advance is where the backend takes note of those that have finished. A channel is used again by
// later voices, but a voice id that has ended stays ended.
std::shared_ptr<AudioClip> Clip(double seconds, int rate = 22050, int channels = 1) {
  return AudioClip::Blank("tone", seconds, rate, channels);
}

class SdlAudio : public ::testing::Test {
 protected:
  void Open(const char* driver) {
    // SDL reads this variable when audio is opened, so it must be set before the backend is made.
    // The sink also goes in first, to catch what is logged during construction.
    setenv("SDL_AUDIODRIVER", driver, 1);
    log_.AddSink(capture_);
    backend_ = std::make_unique<SdlMixerBackend>(log_);
  }
  void TearDown() override { backend_.reset(); }

  // Declared before the backend, which is given this logger, and therefore destroyed after it.
  engine::Logger log_;
  std::shared_ptr<engine::LogCapture> capture_ = std::make_shared<engine::LogCapture>();
  std::unique_ptr<SdlMixerBackend> backend_;
};

TEST_F(SdlAudio, WithoutADeviceWarnsOnceAndKeepsTimeLikeTheSilentMixer) {
  Open("no-such-driver");
  ASSERT_FALSE(backend_->hasDevice());
  EXPECT_EQ(capture_->Count(LogLevel::Warning), 1u);

  auto clip = Clip(0.5);
  const auto once = backend_->Start(clip, 0.5f, false);
  const auto looped = backend_->Start(clip, 0.5f, true);
  backend_->Advance(0.25);
  EXPECT_TRUE(backend_->IsPlaying(once));
  backend_->Pause(once);
  // The one-shot has played 0.25 s of its 0.5 s. This second passes while it is paused and must
  // not count, so the 0.25 s after Resume is exactly what ends it.
  backend_->Advance(1.0);
  EXPECT_TRUE(backend_->IsPaused(once));
  backend_->Resume(once);
  backend_->Advance(0.25);
  EXPECT_FALSE(backend_->IsPlaying(once));
  EXPECT_TRUE(backend_->IsPlaying(looped));
  backend_->Stop(looped);
  EXPECT_EQ(backend_->VoiceCount(), 0u);
  EXPECT_EQ(capture_->Count(LogLevel::Warning), 1u) << "the missing device is told once";
}

class SdlDummyDevice : public SdlAudio {
 protected:
  void SetUp() override {
    Open("dummy");
    // A fatal failure in SetUp keeps the test body from running, so the tests below can take an
    // open mixer for granted.
    ASSERT_TRUE(backend_->hasDevice()) << "SDL's dummy driver did not open";
    EXPECT_EQ(capture_->Count(LogLevel::Warning), 0u);
  }
};

TEST_F(SdlDummyDevice, VoicesDriveMixerChannels) {
  // The mixer thread runs in real time, so the clip is made far longer than the test takes.
  const auto voice = backend_->Start(Clip(10.0), 0.5f, false);
  const int channel = backend_->ChannelOf(voice);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(backend_->IsPlaying(voice));
  EXPECT_TRUE(Mix_Playing(channel));
  // Passing -1 asks for the volume without changing it. MIX_MAX_VOLUME is 128, so 0.5 gives 64.
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);

  backend_->SetVolume(voice, 1.5f);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);

  backend_->Pause(voice);
  EXPECT_TRUE(Mix_Paused(channel));
  EXPECT_FALSE(backend_->IsPlaying(voice));
  backend_->Advance(0.1);
  EXPECT_TRUE(backend_->IsPaused(voice)) << "a paused channel has not finished";
  backend_->Resume(voice);
  EXPECT_FALSE(Mix_Paused(channel));
  EXPECT_TRUE(backend_->IsPlaying(voice));

  backend_->Stop(voice);
  EXPECT_FALSE(Mix_Playing(channel));
  EXPECT_FALSE(backend_->IsPlaying(voice));
  EXPECT_EQ(backend_->VoiceCount(), 0u);
}

TEST_F(SdlDummyDevice, VoiceEndsWhenTheMixerReportsItsChannelFinished) {
  // Looped, so the voice cannot end by itself and only the halt below can finish it.
  const auto voice = backend_->Start(Clip(10.0), 1.0f, true);
  const int channel = backend_->ChannelOf(voice);
  Mix_HaltChannel(channel);  // as the mixer does when a clip has played out
  EXPECT_TRUE(backend_->IsPlaying(voice)) << "noticed only at the frame step";
  backend_->Advance(1.0 / 60);
  EXPECT_FALSE(backend_->IsPlaying(voice));

  // The freed channel goes to the next voice; the old id stays ended.
  const auto next = backend_->Start(Clip(10.0), 1.0f, false);
  EXPECT_EQ(backend_->ChannelOf(next), channel);
  EXPECT_FALSE(backend_->IsPlaying(voice));
  EXPECT_TRUE(backend_->IsPlaying(next));
}

TEST_F(SdlDummyDevice, ChannelsAreAddedWhenAllAreBusy) {
  auto clip = Clip(10.0);
  std::set<int> channels;
  std::vector<engine::VoiceId> voices;
  // Well above the 8 channels SDL_mixer has by default. 40 different numbers in the set mean that
  // no voice took a channel from another.
  for (int i = 0; i < 40; ++i) {
    voices.push_back(backend_->Start(clip, 0.1f, false));
    channels.insert(backend_->ChannelOf(voices.back()));
  }
  EXPECT_EQ(channels.size(), 40u);
  EXPECT_FALSE(channels.contains(-1));
  for (auto v : voices) EXPECT_TRUE(backend_->IsPlaying(v));
}

TEST_F(SdlDummyDevice, EachClipIsConvertedOnceToTheDeviceFormat) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The device may open with another format than the one asked for, so the expected sizes are
  // worked out from what it reports.
  Mix_QuerySpec(&rate, &format, &channels);

  // A steady level, so that the converted samples can be checked anywhere along the chunk.
  auto mono = std::make_shared<AudioClip>("level", 22050, 1, std::vector<float>(44100, 0.5f));
  auto stereo = Clip(1.0, 48000, 2);
  const auto a = backend_->Start(mono, 1, false);
  backend_->Start(mono, 1, false);
  const auto c = backend_->Start(stereo, 1, false);
  // Three voices but two clips: the second start of `mono` must reuse its chunk.
  EXPECT_EQ(backend_->ConvertedClips(), 2u);

  // The converted chunk lasts as long as the clip, at the device's rate and channels.
  const double bytesPerSecond = double(rate) * channels * SDL_AUDIO_BITSIZE(format) / 8;
  EXPECT_NEAR(Mix_GetChunk(backend_->ChannelOf(a))->alen / bytesPerSecond, 2.0, 1e-4);
  EXPECT_NEAR(Mix_GetChunk(backend_->ChannelOf(c))->alen / bytesPerSecond, 1.0, 1e-4);
  if (format == AUDIO_S16SYS) {
    const Mix_Chunk* chunk = Mix_GetChunk(backend_->ChannelOf(a));
    const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    // alen counts bytes, and each sample takes two.
    const size_t count = chunk->alen / 2;
    // 0.5 of the 16-bit full scale of 32768 is 16384; the margin leaves room for resampling.
    for (size_t at : {count / 2, count * 99 / 100}) EXPECT_NEAR(pcm[at], 16384, 200) << "sample " << at << " of " << count;
  }

  // Once a clip is gone and nothing plays it, its chunk is let go.
  Mix_HaltChannel(-1);
  mono.reset();
  backend_->Advance(0.1);
  // The test still holds `stereo`, so that chunk stays although its channel was halted too.
  EXPECT_EQ(backend_->ConvertedClips(), 1u);
}

}  // namespace
}  // namespace audiotest
