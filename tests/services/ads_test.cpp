// The host activity bridge: outgoing operations against the simulated host activity,
// incoming messages, the single instance and the CheckVideo chain.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/android/host_messages.h"
#include "platform/engine/engine.h"
#include "platform/sim/simulated_platform.h"
#include "platform/storage/preferences.h"
#include "services/host_bridge.h"

namespace {

// At this step 60 frames make one second, so frame counts written as n * 60 below read as n
// seconds.
constexpr double kDt = 1.0 / 60;
using sim::HostCall;

// A store that shows whether and when it was saved.
class RecordingPrefs : public engine::Preferences {
 public:
  int GetInt(const std::string& key, int defaultValue) override {
    auto it = ints.find(key);
    return it == ints.end() ? defaultValue : it->second;
  }
  void SetInt(const std::string& key, int value) override { ints[key] = value; }
  std::string GetString(const std::string& key, const std::string& defaultValue) override {
    auto it = texts.find(key);
    return it == texts.end() ? defaultValue : it->second;
  }
  void SetString(const std::string& key, const std::string& value) override { texts[key] = value; }
  // Copies the texts as they are at this moment, so a test can tell a value that was only set from
  // one that was also saved. The numbers are not copied.
  void Save() override {
    ++saves;
    savedTexts = texts;
  }

  std::map<std::string, int> ints;
  std::map<std::string, std::string> texts, savedTexts;
  int saves = 0;
};

class AdsTest : public ::testing::Test {
 protected:
  // engine_ is built from Options() before this body runs, and the options carry the address of
  // prefs_.
  AdsTest() : engine_(Options()) {
    engine_.log().AddSink(log_);
    sim::PlatformOptions options;
    options.defaultSettings = std::filesystem::path(SHOCKER_ASSETS_DIR) / "settings.json";
    options.environment = [](const std::string&) { return std::optional<std::string>(); };
    platform_ = &sim::InstallSimulatedPlatform(engine_, options);
    ads_ = engine_.CreateObject("Ads").AddComponent<Ads>();
    // These are static and outlive a fixture, so values left by an earlier test are reset here,
    // after the component has been added.
    Ads::IHaveWW = false;
    Ads::num = 0;
  }

  engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.prefs = &prefs_;
    return o;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.RunFrame(kDt);
  }
  sim::Device& device() { return platform_->device(); }

  // Must stay declared above engine_: members are built in order and destroyed in reverse, so the
  // store exists for the engine's whole life.
  RecordingPrefs prefs_;
  std::shared_ptr<engine::LogCapture> log_ = std::make_shared<engine::LogCapture>();
  engine::Engine engine_;
  sim::SimulatedPlatform* platform_ = nullptr;
  Ads* ads_ = nullptr;
};

// One row of the table below: the call to make and the host call it must produce. The name also
// selects the rows that clear IHaveWW in the editor test.
struct Outgoing {
  const char* name;
  std::function<void()> call;
  HostCall expected;
};

// {kEmpty} is a list of one empty text, while {} is a call without arguments; the table keeps the
// two apart.
const std::string kEmpty;

// The host's method name often differs from the operation's, for example SendLevel calls
// LevelComplete and Light calls FlashLight. Flurry and FlurryCall reach the same host method, and
// Flurry2 joins its two texts with three asterisks, so "a" and "b" arrive as "a***b".
std::vector<Outgoing> AllOutgoing() {
  return {
      {"ShowBanner", [] { Ads::ShowBanner("bottom"); }, {"ShowBanner", {std::string("bottom")}}},
      {"HideBanner", [] { Ads::HideBanner(); }, {"HideBanner", {kEmpty}}},
      {"ShowInterstitial", [] { Ads::ShowInterstitial(); }, {"ShowInterstitial", {}}},
      {"ShowStartInterstital", [] { Ads::ShowStartInterstital(); }, {"ShowStartInterstital", {}}},
      {"HaveWW", [] { Ads::HaveWW(); }, {"HaveWW", {kEmpty}}},
      {"ShowVideo", [] { Ads::ShowVideo("2"); }, {"ShowVideo", {std::string("2")}}},
      {"ShowExitPanel", [] { Ads::ShowExitPanel(); }, {"ShowExitPanel", {}}},
      {"Share", [] { Ads::Share(); }, {"Share", {}}},
      {"MoreGames", [] { Ads::MoreGames(); }, {"MoreGames", {}}},
      {"Rate", [] { Ads::Rate(); }, {"Rate", {}}},
      {"PrivacyPolicy", [] { Ads::PrivacyPolicy(); }, {"openPrivacyPolicy", {}}},
      {"Flurry", [] { Ads::Flurry("level_up"); }, {"FlurryCall", {std::string("level_up")}}},
      {"FlurryCall", [] { Ads::FlurryCall("opened"); }, {"FlurryCall", {std::string("opened")}}},
      {"Flurry2", [] { Ads::Flurry2("a", "b"); }, {"FlurryCall2", {std::string("a***b")}}},
      {"Flurry2 of empty texts", [] { Ads::Flurry2("", ""); }, {"FlurryCall2", {std::string("***")}}},
      {"SendNotif", [] { Ads::SendNotif("come back"); }, {"SendNotif", {std::string("come back")}}},
      {"MoveToBack", [] { Ads::MoveToBack(); }, {"moveToBack", {kEmpty}}},
      {"SendLevel", [] { Ads::SendLevel("7"); }, {"LevelComplete", {std::string("7")}}},
      {"Vibration", [] { Ads::Vibration(true); }, {"Vibrate", {true}}},
      {"Light", [] { Ads::Light(false); }, {"FlashLight", {false}}},
  };
}

TEST_F(AdsTest, EachOutgoingOperationCallsItsHostMethodWithItsArgument) {
  for (const Outgoing& o : AllOutgoing()) {
    SCOPED_TRACE(o.name);
    o.call();
    // Taking the calls empties the list, so each row is compared with its own call alone and an
    // extra call would show up too.
    EXPECT_EQ(device().TakeHostCalls(), std::vector<HostCall>{o.expected});
    EXPECT_EQ(device().LiveRefs(), 0u);
  }
  EXPECT_EQ(device().badReleases(), 0u);
}

TEST_F(AdsTest, InsideTheEditorNothingIsCalledAndTheFlagStillClears) {
  platform_->app().SetEditor(true);
  for (const Outgoing& o : AllOutgoing()) {
    SCOPED_TRACE(o.name);
    // Set again for each row, since an earlier row may have cleared it. HaveWW and ShowVideo must
    // clear it even though the editor makes no host call; the other rows must leave it true.
    Ads::IHaveWW = true;
    o.call();
    const bool clears = std::string(o.name) == "HaveWW" || std::string(o.name) == "ShowVideo";
    EXPECT_EQ(Ads::IHaveWW, !clears);
  }
  EXPECT_TRUE(device().hostCalls().empty());
}

TEST_F(AdsTest, AFailingHostCallReachesTheCallerWithEveryReferenceGivenBack) {
  // Without the host method the call fails halfway, after references have been taken out; the
  // count below must still return to zero.
  device().RemoveHostMethod("ShowVideo");
  Ads::IHaveWW = true;
  EXPECT_THROW(Ads::ShowVideo("1"), android::BridgeError);
  EXPECT_FALSE(Ads::IHaveWW) << "cleared before the call";
  EXPECT_EQ(device().LiveRefs(), 0u);

  engine_.Destroy(*ads_);
  EXPECT_THROW(Ads::Share(), engine::MissingObject) << "no instance, no way to the host";
  EXPECT_TRUE(device().hostCalls().empty());
}

TEST_F(AdsTest, ASecondAdsRemovesOnlyItself) {
  // The first component keeps its place and its object is persistent. The later one loses only its
  // Ads component: its object stays alive and active, so anything else on it would go on working.
  engine::GameObject& first = ads_->gameObject();
  EXPECT_TRUE(first.persistent());
  engine::GameObject& later = engine_.CreateObject("Ads (later scene)");
  later.AddComponent<Ads>();
  engine_.CollectGarbage();
  EXPECT_EQ(later.GetComponent<Ads>(), nullptr);
  EXPECT_TRUE(later.IsAlive());
  EXPECT_TRUE(later.activeSelf());
  EXPECT_EQ(Ads::Instance.get(), ads_);
  EXPECT_EQ(first.GetComponent<Ads>(), ads_);

  // Once the first is gone, a new one takes its place.
  engine_.Destroy(first);
  Frames(1);
  Ads* next = engine_.CreateObject("Ads again").AddComponent<Ads>();
  EXPECT_EQ(Ads::Instance.get(), next);
}

TEST_F(AdsTest, SetLanguageStoresTheTextUnlessALanguageWasPicked) {
  struct Case {
    std::optional<int> isSelectLang;
    bool stores;
  };
  // A missing key counts as 0 and lets the text be stored. Any other number blocks it, including
  // negative ones such as -3.
  const Case cases[] = {{std::nullopt, true}, {0, true}, {1, false}, {-3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.isSelectLang.value_or(999));
    // Assigns into the same object instead of replacing it, because the engine holds its address.
    prefs_ = RecordingPrefs();
    if (c.isSelectLang) prefs_.ints["IsSelectLang"] = *c.isSelectLang;
    prefs_.texts["Language"] = "en";
    ads_->SetLanguage("xx-not-a-code");
    EXPECT_EQ(prefs_.texts["Language"], c.stores ? "xx-not-a-code" : "en");
    EXPECT_EQ(prefs_.saves, c.stores ? 1 : 0);
    // When nothing was saved the map has no such entry, and operator[] yields an empty text.
    EXPECT_EQ(prefs_.savedTexts["Language"], c.stores ? "xx-not-a-code" : "");
  }
}

TEST_F(AdsTest, HostMessagesArriveAtTheNextFrame) {
  auto& messages = engine_.Service<android::HostMessages>();
  messages.Send("Ads", "SetLanguage", "de");
  messages.Send("Ads", "SetVideoTrue", "");
  messages.Send("Ads", "NoExitPanelAd", "anything");
  // Sending only queues the messages: neither the flag nor the store has changed until a frame
  // runs.
  EXPECT_FALSE(Ads::IHaveWW);
  EXPECT_EQ(prefs_.texts.count("Language"), 0u);
  Frames(1);
  EXPECT_TRUE(Ads::IHaveWW);
  EXPECT_EQ(prefs_.savedTexts["Language"], "de");

  // An entry point without an argument runs without the text: the host may start the chain.
  EXPECT_EQ(ads_->RunningSequences(), 0u);
  messages.Send("Ads", "CheckVideo", "");
  // A method that Ads does not have and an object that does not exist each log one error, which
  // gives the two counted below. Neither stops the CheckVideo message sent before them.
  messages.Send("Ads", "Nothing", "x");
  messages.Send("Nobody", "SetVideoTrue", "");
  Frames(1);
  EXPECT_EQ(ads_->RunningSequences(), 1u);
  EXPECT_EQ(log_->Count(engine::LogLevel::Error), 2u);
}

TEST_F(AdsTest, TheFirstFrameSetsIHaveWW) {
  EXPECT_FALSE(Ads::IHaveWW);
  Frames(1);
  EXPECT_TRUE(Ads::IHaveWW);
}

TEST_F(AdsTest, ACheckVideoChainRunsOnRealTimeAndStopsWithin10sOfSetVideoTrue) {
  Frames(1);
  Ads::HaveWW();
  device().TakeHostCalls();
  engine_.time().SetTimeScale(0);  // real time only: the chain must not care
  ads_->StartSequence("CheckVideo");
  Frames(25 * 60);  // two restarts so far, halfway through the third wait
  EXPECT_EQ(ads_->RunningSequences(), 1u);

  ads_->SetVideoTrue("");
  int frames = 0;
  while (ads_->RunningSequences() > 0 && frames < 2000) {
    engine_.RunFrame(kDt);
    ++frames;
  }
  EXPECT_EQ(ads_->RunningSequences(), 0u);
  EXPECT_LE(frames, 10 * 60 + 1);
  EXPECT_GE(frames, 5 * 60 - 1) << "the current wait runs out first";
  EXPECT_TRUE(device().TakeHostCalls().empty()) << "the chain calls nothing";
}

}  // namespace
