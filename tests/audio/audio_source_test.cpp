// Audio sources through the silent backend: what plays, for how long in frames, at which
// volume, and what stops it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/silent_audio_backend.h"
#include "platform/audio/wav.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "wav_bytes.h"

namespace audiotest {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::SilentAudioBackend;
using ::testing::ElementsAre;

// Each test steps a small engine by hand, plays sounds through an AudioSource and compares two
// views of the result: what the source says of itself and which voices the backend holds. The
// fixture shares one backend, one log capture and one engine among its helpers, and provides the
// backend before any source exists. Two parameterized suites reuse it, one for end times and one
// for the ways of leaving the world. The last tests build an engine of their own, because they
// need another backend, none at first, or a folder of assets.
constexpr double kDt = 1.0 / 60;

std::shared_ptr<AudioClip> Clip(double seconds, int rate = 44100) { return AudioClip::Blank("tone", seconds, rate); }

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    engine_.log().AddSink(log_);
    // Has to come before the first sound. An engine without a backend plays through a silent one
    // of its own and does not change over later, so OnlyVoice would be looking at a backend that
    // nothing uses.
    engine_.ProvideService<engine::AudioBackend>(&backend_);
  }

  AudioSource& MakeSource(std::shared_ptr<AudioClip> clip, GameObject* parent = nullptr) {
    GameObject& object = engine_.CreateObject("Speaker", parent);
    AudioSource& source = *object.AddComponent<AudioSource>();
    source.SetClip(std::move(clip));
    return source;
  }
  void Frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) engine_.RunFrame(dt);
  }
  // The one voice the backend has; fails the test when there is not exactly one.
  SilentAudioBackend::VoiceState OnlyVoice() {
    auto voices = backend_.Voices();
    EXPECT_EQ(voices.size(), 1u);
    return voices.empty() ? SilentAudioBackend::VoiceState{} : voices.front();
  }
  engine::Value Field(AudioSource& s, const char* name) { return s.classInfo()->FindField(name)->get(s); }

  SilentAudioBackend backend_;  // before the engine, so that it outlives it
  std::shared_ptr<engine::LogCapture> log_ = std::make_shared<engine::LogCapture>();
  engine::Engine engine_{engine::EngineOptions{.seed = 1}};
};

TEST_F(AudioSourceTest, PlayAndStop) {
  AudioSource& source = MakeSource(Clip(2.0));
  source.SetVolume(0.9f);
  EXPECT_FALSE(source.isPlaying());

  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(Field(source, "playing").Is<bool>() && *Field(source, "playing").TryGet<bool>());
  EXPECT_TRUE(*Field(source, "isPlaying").TryGet<bool>());
  auto voice = OnlyVoice();
  EXPECT_EQ(voice.clip, source.clip());
  EXPECT_FLOAT_EQ(voice.volume, 0.9f);
  EXPECT_FALSE(voice.loop);

  Frames(3);
  EXPECT_TRUE(source.isPlaying());
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FALSE(*Field(source, "playing").TryGet<bool>());
  EXPECT_EQ(backend_.VoiceCount(), 0u);
}

// The expected count is seconds / dt, rounded up to a whole frame: 0.25 s in steps of 0.02 s is
// 12.5 frames, so the sound ends in the 13th. The sample rate varies between cases but must have
// no influence on the count.
struct EndCase {
  double seconds;
  int rate;
  double dt;
  int framesPlaying;  // frames after which the sound has just ended
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe a
// failing parameter.
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.seconds << " s at " << c.rate << " Hz, frames of " << c.dt << " s";
}

class NonLoopingEnd : public AudioSourceTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(NonLoopingEnd, EndsWhenItsDurationHasPassedInFrames) {
  const EndCase& c = GetParam();
  AudioSource& source = MakeSource(Clip(c.seconds, c.rate));
  source.Play();
  // Stops one frame short of the end, then steps over it, so that ending early and ending late
  // both fail. In the cases that divide evenly, rounding matters: thirty steps of 0.1 s do not add
  // up to exactly 3.0 in binary, yet the sound must end in frame 30 and not in 31.
  Frames(c.framesPlaying - 1, c.dt);
  EXPECT_TRUE(source.isPlaying()) << "ended early";
  Frames(1, c.dt);
  EXPECT_FALSE(source.isPlaying()) << "still playing after its duration";
  EXPECT_EQ(backend_.VoiceCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Durations, NonLoopingEnd,
                         ::testing::Values(EndCase{0.5, 44100, 1.0 / 60, 30},   // exactly 30 frames
                                           EndCase{0.51, 44100, 1.0 / 60, 31},  // 30.6 frames: ends in the 31st
                                           EndCase{1.0, 22050, 1.0 / 30, 30},
                                           EndCase{0.25, 8000, 1.0 / 50, 13},
                                           EndCase{3.0, 44100, 0.1, 30}));

TEST_F(AudioSourceTest, SoundStartedDuringAFrameIsTimedFromThatFrame) {
  // A click handler plays in the input stage of frame 3, before the audio system's own
  // stage of that frame has run: the sound still lasts exactly its 30 frames.
  AudioSource& source = MakeSource(Clip(0.5));
  engine_.Service<engine::AudioSystem>();  // running already, as it is once anything has played
  Frames(1);
  engine_.AddStage(engine::FrameStage::Input, [&] {
    if (engine_.frameCount() == 3) source.Play();
  });
  // Runs frames 2 and 3, with the sound starting inside the second of them. If the step of frame 3
  // were taken off its 0.5 s, it would end in frame 32 instead of 33.
  Frames(2);
  EXPECT_TRUE(source.isPlaying());
  Frames(29);  // frame 32
  EXPECT_TRUE(source.isPlaying());
  Frames(1);  // frame 33 = 3 + 30
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, DurationCountsRealTimeNotGameTime) {
  AudioSource& source = MakeSource(Clip(0.5));
  engine_.time().SetTimeScale(0);
  source.Play();
  Frames(30);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStopped) {
  AudioSource& source = MakeSource(Clip(0.5));
  source.loop = true;
  source.Play();
  Frames(100);  // more than three times round
  EXPECT_TRUE(source.isPlaying());
  auto voice = OnlyVoice();
  EXPECT_TRUE(voice.loop);
  // 100 frames are 1.6667 s. Three whole rounds of 0.5 s are taken off, which leaves a position of
  // about 0.1667 s: the backend reports the place inside the clip, not the total time played.
  EXPECT_NEAR(voice.position, std::fmod(100 * kDt, 0.5), 1e-9);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayAgainCutsOffAndRestarts) {
  AudioSource& source = MakeSource(Clip(0.5));
  source.Play();
  Frames(20);
  const auto first = OnlyVoice();
  source.Play();
  const auto second = OnlyVoice();
  // A restart is a new voice with a new id, not a rewind of the old one. OnlyVoice has also
  // checked that the first voice is gone, so the two never sound together.
  EXPECT_NE(second.id, first.id);
  EXPECT_EQ(second.position, 0.0);
  // If the 20 frames played before the restart still counted, the sound would end 10 frames into
  // these.
  Frames(29);
  EXPECT_TRUE(source.isPlaying()) << "the restarted sound must last its whole duration";
  Frames(1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsKeptWithinRangeAndHeardAtOnce) {
  struct Case {
    float set, kept;
  };
  const Case cases[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {1.7f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  AudioSource& source = MakeSource(Clip(5.0));
  const engine::FieldInfo* field = source.classInfo()->FindField("volume");
  ASSERT_NE(field, nullptr);
  source.Play();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    source.SetVolume(0.5f);
    source.SetVolume(c.set);
    EXPECT_FLOAT_EQ(source.volume(), c.kept);
    EXPECT_FLOAT_EQ(OnlyVoice().volume, c.kept);

    source.SetVolume(0.5f);
    field->set(source, engine::Value(c.set));  // the way scene files and the driver set it
    EXPECT_FLOAT_EQ(source.volume(), c.kept);
    EXPECT_FLOAT_EQ(OnlyVoice().volume, c.kept);
  }
}

TEST_F(AudioSourceTest, FadeStepsReachTheVoiceEveryFrame) {
  AudioSource& source = MakeSource(Clip(5.0));
  source.SetVolume(0);
  source.Play();
  std::vector<float> heard;
  engine_.AddStage(engine::FrameStage::Animation, [&] { heard.push_back(OnlyVoice().volume); });
  engine_.tweens().Value(0.0f, 0.2f, static_cast<float>(4 * kDt)).SetOnUpdate([&](float v) { source.SetVolume(v); });
  Frames(4);
  ASSERT_EQ(heard.size(), 4u);
  for (size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i], 0.05f * (i + 1), 1e-5) << "frame " << i + 1;
}

TEST_F(AudioSourceTest, MuteSilencesWithoutForgettingTheVolume) {
  AudioSource& source = MakeSource(Clip(5.0));
  source.SetVolume(0.4f);
  source.Play();
  source.SetMute(true);
  EXPECT_FLOAT_EQ(OnlyVoice().volume, 0);
  EXPECT_FLOAT_EQ(source.volume(), 0.4f);
  EXPECT_TRUE(source.isPlaying());
  source.SetVolume(0.6f);
  EXPECT_FLOAT_EQ(OnlyVoice().volume, 0);
  source.SetMute(false);
  EXPECT_FLOAT_EQ(OnlyVoice().volume, 0.6f);

  source.SetMute(true);
  source.Play();  // a muted source starts silent
  EXPECT_FLOAT_EQ(OnlyVoice().volume, 0);
}

TEST_F(AudioSourceTest, PauseHoldsItsPlaceUntilUnPause) {
  AudioSource& source = MakeSource(Clip(0.5));
  source.Play();
  Frames(10);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  // More than three times the clip's length, so a voice that went on ageing while paused would be
  // long over.
  Frames(100);
  // Unlike a stopped voice, a paused one stays in the backend and keeps its position, although
  // isPlaying is false.
  EXPECT_TRUE(OnlyVoice().paused);
  EXPECT_NEAR(OnlyVoice().position, 10 * kDt, 1e-9);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  // Ten of the 30 frames were played before the pause, so 20 are left: these 19 and the one below.
  Frames(19);
  EXPECT_TRUE(source.isPlaying());
  Frames(1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, AnotherClipStopsTheSound) {
  AudioSource& source = MakeSource(Clip(5.0));
  source.Play();
  source.SetClip(Clip(1.0));
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(backend_.VoiceCount(), 0u);
}

// The label doubles as the test's name, so it has to be unique and made of letters and digits.
struct StopCase {
  const char* label;
  std::function<void(engine::Engine&, AudioSource&)> act;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.label; }

class Stopping : public AudioSourceTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stopping, LeavingTheWorldStopsTheSound) {
  GameObject& parent = engine_.CreateObject("Room");
  AudioSource& source = MakeSource(Clip(0.5), &parent);
  // Looping rules out the clip's own end as the reason for the voice being gone.
  source.loop = true;
  source.Play();
  Frames(2);
  // Without this check the test would pass even if the sound had never started.
  ASSERT_EQ(backend_.VoiceCount(), 1u);

  // The action may destroy the source, so from here on only the backend is asked and the reference
  // is not used again.
  GetParam().act(engine_, source);
  EXPECT_EQ(backend_.VoiceCount(), 0u);
  // Further frames catch a source that starts its voice again in a later update.
  Frames(2);
  EXPECT_EQ(backend_.VoiceCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Stopping,
    ::testing::Values(StopCase{"HideObject", [](engine::Engine&, AudioSource& s) { s.gameObject().SetActive(false); }},
                      StopCase{"HideParent",
                               [](engine::Engine&, AudioSource& s) { s.gameObject().parent()->SetActive(false); }},
                      StopCase{"DisableComponent", [](engine::Engine&, AudioSource& s) { s.SetEnabled(false); }},
                      StopCase{"DestroyObject", [](engine::Engine& e, AudioSource& s) { e.Destroy(s.gameObject()); }},
                      StopCase{"DestroyComponent", [](engine::Engine& e, AudioSource& s) { e.Destroy(s); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AudioSourceTest, ShowingAgainPlaysOnlyWithPlayOnAwake) {
  GameObject& object = engine_.CreateObject("Jingle");
  object.SetActive(false);
  AudioSource& source = *object.AddComponent<AudioSource>();
  source.SetClip(Clip(0.5));

  object.SetActive(true);
  EXPECT_FALSE(source.isPlaying()) << "playOnAwake is off by default";

  object.SetActive(false);
  source.playOnAwake = true;
  object.SetActive(true);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, NothingToPlayIsWarnedAbout) {
  AudioSource& empty = MakeSource(nullptr);
  empty.Play();
  EXPECT_FALSE(empty.isPlaying());
  // Both refused sources sit on objects named "Speaker", so it is the wording that tells the two
  // refusals apart.
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "AudioSource on \"Speaker\" has no clip to play"));

  AudioSource& hidden = MakeSource(Clip(1.0));
  hidden.gameObject().SetActive(false);
  hidden.Play();
  EXPECT_FALSE(hidden.isPlaying());
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "AudioSource on \"Speaker\" cannot play: it is not active"));
  EXPECT_EQ(backend_.VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, RegisteredForScenesBindingsAndTheDriver) {
  const engine::ClassInfo* info = engine::Registry::Get().Find("AudioSource");
  ASSERT_NE(info, nullptr);
  for (const char* name : {"clip", "volume", "loop", "playOnAwake", "mute", "isPlaying", "playing"}) {
    EXPECT_NE(info->FindField(name), nullptr) << name;
  }
  // A field that cannot be written has an empty `set`, so the setter itself tests false.
  EXPECT_FALSE(info->FindField("playing")->set) << "playing is read-only";
  // ElementsAre checks the order as well as the names.
  EXPECT_THAT(info->summaryFields, ElementsAre("clip", "volume", "playing"));

  AudioSource& source = MakeSource(Clip(1.0));
  // Calls an operation by its registered name with no arguments. The name must exist, because the
  // lookup is dereferenced directly.
  auto call = [&](const char* op) { engine::InvokeOp(*info->FindOp(op), source, {}); };
  call("Play");
  EXPECT_TRUE(source.isPlaying());
  call("Pause");
  EXPECT_FALSE(source.isPlaying());
  call("UnPause");
  EXPECT_TRUE(source.isPlaying());
  call("Stop");
  EXPECT_EQ(backend_.VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, BackendIsAdvancedOncePerFrameByTheFrameTime) {
  struct Counting : SilentAudioBackend {
    std::vector<double> steps;
    void Advance(double s) override {
      steps.push_back(s);
      SilentAudioBackend::Advance(s);
    }
  } counting;
  engine::Engine eng(engine::EngineOptions{.seed = 1});
  eng.ProvideService<engine::AudioBackend>(&counting);
  AudioSource& source = *eng.CreateObject("S").AddComponent<AudioSource>();
  source.SetClip(Clip(5.0));
  source.Play();
  for (double dt : {0.01, 0.02, 0.03}) {
    eng.RunFrame(dt);
    (void)source.isPlaying();  // questions between frames add no steps
    (void)source.isPlaying();
  }
  ASSERT_EQ(counting.steps.size(), 3u);
  EXPECT_NEAR(counting.steps[0], 0.01, 1e-12);
  EXPECT_NEAR(counting.steps[1], 0.02, 1e-12);
  EXPECT_NEAR(counting.steps[2], 0.03, 1e-12);
}

TEST(AudioSourceAlone, WithoutABackendPlaysThroughTheSilentOne) {
  engine::Engine eng(engine::EngineOptions{.seed = 1});
  AudioSource& source = *eng.CreateObject("S").AddComponent<AudioSource>();
  source.SetClip(Clip(0.5));
  source.Play();
  EXPECT_TRUE(eng.Service<engine::AudioSystem>().usesFallback());
  for (int i = 0; i < 29; ++i) eng.RunFrame(kDt);
  EXPECT_TRUE(source.isPlaying());
  eng.RunFrame(kDt);
  EXPECT_FALSE(source.isPlaying());

  // A backend that comes after the first sound is not taken up: the voices already started
  // live in the silent one. That is a set-up mistake, and it is said once.
  auto capture = std::make_shared<engine::LogCapture>();
  eng.log().AddSink(capture);
  SilentAudioBackend late;
  eng.ProvideService<engine::AudioBackend>(&late);
  source.Play();
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(late.VoiceCount(), 0u);
  EXPECT_EQ(capture->Count(engine::LogLevel::Warning), 1u);
  eng.ProvideService<engine::AudioBackend>(nullptr);  // `late` goes before the engine
}

TEST(AudioSourceScene, SceneFileSetsUpASource) {
  TempFolder dir("scene");
  // 4000 samples at 8000 Hz make the 0.5 s expected below.
  WriteFile(dir.path() / "sounds" / "beep.wav", Pcm16(8000, std::vector<int16_t>(4000, 0)));
  const std::string scene = R"({ "objects": [ { "name": "Speaker", "components": [
      { "class": "AudioSource",
        "fields": { "clip": "beep.wav", "volume": 1.5, "loop": true, "playOnAwake": true } } ] } ] })";
  WriteFile(dir.path() / "scenes" / "Speaker.json", Bytes(scene.begin(), scene.end()));

  engine::Engine eng(engine::EngineOptions{.assetFolders = {dir.path()}, .seed = 1});
  // The loaders have to be known before the scene is loaded, because its clip field names a WAV
  // file.
  engine::RegisterAudioLoaders(eng.assets());
  eng.LoadSceneNow("Speaker");
  auto* source = eng.Find("Speaker")->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->clip());
  EXPECT_EQ(source->clip()->name(), "beep.wav");
  EXPECT_DOUBLE_EQ(source->clip()->duration(), 0.5);
  // The scene asks for 1.5, so values from a file go through the same limit as set_volume.
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  // No frame has run yet: loading the scene is enough to start a playOnAwake source.
  EXPECT_TRUE(source->isPlaying());
  // 90 frames are 1.5 s, three times the clip's length.
  for (int i = 0; i < 90; ++i) eng.RunFrame(kDt);
  EXPECT_TRUE(source->isPlaying()) << "the file made it loop";
}

}  // namespace
}  // namespace audiotest
