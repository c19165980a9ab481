// Start-up of the outside SDKs: the second network from its mediation settings resource
// (missing, switched off, empty key, deployment key), the app-services dependency check on
// the SDK's thread, and the analytics with its options and key.

#include <fstream>

#include "platform/sdk/analytics.h"
#include "platform/sim/analytics_sim.h"
#include "second_network_fixture.h"
#include "services/fire_base.h"
#include "services/flurry_starter.h"
#include "storage/temp_dir.h"

namespace services_test {
namespace {

// Remembers the key the SDK was started with.
class KeyRecorder : public sim::SecondNetworkSim {
 public:
  using SecondNetworkSim::SecondNetworkSim;
  // Notes the key and then passes the call on, so the simulated start still takes place and later
  // code finds the SDK in its usual state.
  void Init(const std::string& appKey) override {
    keys.push_back(appKey);
    SecondNetworkSim::Init(appKey);
  }
  // One entry for each start, in order. It stays empty when the SDK was never started, which is
  // how the cases below tell "not started" from "started with an empty key".
  std::vector<std::string> keys;
};

// One start-up situation: what the settings resource and the environment hold, and what must come
// of it. An empty expectedKeys means that Init must not be called at all. warned asks for exactly
// one message about the absent key, otherwise for none.
struct StartCase {
  const char* name;
  std::optional<std::string> resource;  // none: no resource file
  std::optional<std::string> envKey;
  std::vector<std::string> expectedKeys;
  bool warned;
};

// Carries only the parameter. The engine is built inside the test body, because its folders and
// environment depend on the case and have to be known when the fixture is constructed.
class StartUpTest : public ::testing::TestWithParam<StartCase> {};

// Turns the fixture into an ordinary object that a test can create as a local variable, several
// times if needed. GoogleTest does not run such an object, so a test that needs Build must call it
// itself. The using lines below make the inherited members reachable from outside.
class StartUpFixture : public SecondNetworkFixture {
 public:
  StartUpFixture(std::vector<std::filesystem::path> folders, Environment env) : SecondNetworkFixture(std::move(folders), std::move(env)) {}
  // TestBody is pure virtual in ::testing::Test. Without this empty body the class would be
  // abstract and could not be created by hand.
  void TestBody() override {}
  using SecondNetworkFixture::Build;
  using SecondNetworkFixture::engine_;
  using SecondNetworkFixture::Logged;
  using SecondNetworkFixture::ads;
};

TEST_P(StartUpTest, StartsTheSdkOnlyWithTheSwitchOnAndAKey) {
  const StartCase& c = GetParam();
  storage_test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Resources");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the fixture can read it. With no resource in the case the file is never created.
  if (c.resource) std::ofstream(dir.path() / "Resources" / IronSourceManager::kSettingsResource) << *c.resource;
  Environment env;
  if (c.envKey) env.vars[application::kSecondNetworkAppKeyVariable] = *c.envKey;
  StartUpFixture f(std::vector<std::filesystem::path>{dir.path()}, env);
  // The recorder has to be registered after the engine exists and before Build, since Build brings
  // up the code that starts the SDK.
  KeyRecorder recorder(f.ads());
  f.engine_.ProvideService<sdk::SecondNetwork>(&recorder);
  f.Build();
  // The whole list is compared, so a second start with the right key would fail as well.
  EXPECT_EQ(recorder.keys, c.expectedKeys);
  EXPECT_EQ(f.Logged("IronSourceInitilizer Cannot init without AppKey"), c.warned ? 1u : 0u);
}

// The rows show the order of the decisions. Without a readable resource, or with the switch off,
// nothing starts and nothing is logged, not even when a deployment key is present. With the switch
// on, the deployment key goes before the one in the resource: "k1" plus "deployment-key" starts
// with "deployment-key". The message appears only when neither source gives a key.
INSTANTIATE_TEST_SUITE_P(
    Resources, StartUpTest,
    ::testing::Values(StartCase{"Missing", std::nullopt, std::nullopt, {}, false},
                      StartCase{"MissingEvenWithADeploymentKey", std::nullopt, "deployment-key", {}, false},
                      StartCase{"SwitchedOff", R"({"androidAppKey": "k1", "initialiseSdk": false})", std::nullopt, {}, false},
                      StartCase{"EmptyKey", R"({"androidAppKey": "", "initialiseSdk": true})", std::nullopt, {}, true},
                      StartCase{"AbsentKey", R"({"initialiseSdk": true})", std::nullopt, {}, true},
                      StartCase{"ResourceKey", R"({"androidAppKey": "k1", "initialiseSdk": true})", std::nullopt, {"k1"}, false},
                      StartCase{"DeploymentKeyWins", R"({"androidAppKey": "k1", "initialiseSdk": true})", "deployment-key",
                                {"deployment-key"}, false},
                      StartCase{"DeploymentKeyFillsAnEmptyOne", R"({"androidAppKey": "", "initialiseSdk": true})", "deployment-key",
                                {"deployment-key"}, false},
                      StartCase{"NotJson", "androidAppKey = k1", std::nullopt, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, EveryEnableStartsTheSdkAgain) {
  StartUpFixture f(std::vector<std::filesystem::path>{SHOCKER_ASSETS_DIR}, Environment{});
  f.Build();
  EXPECT_EQ(f.ads().secondInits(), 1);
  auto& root = *f.engine_.Find("IronSource");
  // Switching the root object off and on enables its components a second time, which takes the
  // count from 1 to 2. The start is tied to enabling and is not limited to once per run.
  root.SetActive(false);
  root.SetActive(true);
  EXPECT_EQ(f.ads().secondInits(), 2);
}

// ---------------------------------------------------------------- app services

struct DepsCase {
  sdk::DependencyStatus status;
  // Also chooses the branch of the test: null expects an app and an empty error log, a text
  // expects no app and that text in the log.
  const char* error;  // none when the app is kept
};

class DependencyCheckTest : public SecondNetworkFixture, public ::testing::WithParamInterface<DepsCase> {};

TEST_P(DependencyCheckTest, KeepsTheAppOrLogsTheStatusName) {
  const DepsCase& c = GetParam();
  ads().SetDependencyAnswer(c.status);
  // The component is added only after the answer has been set, because its first frame already
  // asks for the status.
  auto* fire = engine_.CreateObject("Services").AddComponent<FireBase>();
  Frames(2);  // its first frame starts the check; the next one finds the continuation done
  if (c.error) {
    EXPECT_FALSE(fire->app());
    EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, c.error));
  } else {
    ASSERT_TRUE(fire->app());
    EXPECT_EQ(fire->app()->name, "[DEFAULT]");
    EXPECT_EQ(log_->Count(engine::LogLevel::Error), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Statuses, DependencyCheckTest,
                         ::testing::Values(DepsCase{sdk::DependencyStatus::Available, nullptr},
                                           DepsCase{sdk::DependencyStatus::UnavailableMissing,
                                                    "Could not resolve all Firebase dependencies: UnavailableMissing"},
                                           DepsCase{sdk::DependencyStatus::UnavailableOther,
                                                    "Could not resolve all Firebase dependencies: UnavailableOther"}));

// Checks two things about the asynchronous answer: it is delivered on a thread other than the
// test's, and it may arrive after the component that asked for it has been destroyed. The second
// part has no expectation of its own; the frames after the destruction simply have to run through.
TEST_F(SecondNetworkFixture, TheDependencyCheckRunsOffTheMainThreadAndOutlivesItsComponent) {
  std::thread::id ranOn;
  auto& services = *engine_.FindService<sdk::AppServicesSdk>();
  services.CheckAndFixDependenciesAsync([&](sdk::DependencyStatus) { ranOn = std::this_thread::get_id(); });
  auto& object = engine_.CreateObject("Services");
  object.AddComponent<FireBase>();
  // One frame is needed so that the component has started its check. Destroyed earlier, it would
  // leave no continuation behind to outlive it.
  Frames(1);
  engine_.Destroy(object);  // the continuation may still be on its way
  Frames(2);
  // A default thread id belongs to no thread, so this proves that the callback ran at all. Without
  // it the next check would also pass if the callback had never been called.
  EXPECT_NE(ranOn, std::thread::id());
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

// ---------------------------------------------------------------- analytics

class KeyKeepingAnalytics : public sdk::Analytics {
 public:
  // Keeps the key itself so that a test can compare it. The simulator's record only tells whether
  // one was set.
  void Start(const sdk::AnalyticsOptions& o, const std::string& apiKey) override {
    options = o;
    keys.push_back(apiKey);
  }
  void AddOrigin(const std::string& name, const std::string& version) override { origins.emplace_back(name, version); }
  sdk::AnalyticsOptions options;
  std::vector<std::string> keys;
  std::vector<std::pair<std::string, std::string>> origins;
};

TEST(Analytics, StartsWithCrashReportingAndLogsAndTheDeploymentKey) {
  for (bool deployment : {false, true}) {
    SCOPED_TRACE(deployment ? "deployment key" : "scene's placeholder");
    Environment env;
    if (deployment) env.vars[application::kAnalyticsKeyVariable] = "analytics-secret";
    StartUpFixture f(std::vector<std::filesystem::path>{SHOCKER_ASSETS_DIR}, env);
    KeyKeepingAnalytics analytics;
    // Registered before the starter's first frame, so that the start goes to this object and not
    // to the simulator.
    f.engine_.ProvideService<sdk::Analytics>(&analytics);
    auto* starter = f.engine_.CreateObject("Services").AddComponent<FlurryStarter>();
    f.engine_.RunFrame(kDt);
    EXPECT_TRUE(analytics.options.crashReporting);
    EXPECT_TRUE(analytics.options.logging);
    // Exactly one start in each pass: with the environment variable set its value is used,
    // otherwise the constant of the component.
    EXPECT_EQ(analytics.keys, std::vector<std::string>{deployment ? "analytics-secret" : FlurryStarter::kPlaceholderKey});
    EXPECT_EQ(starter->FLURRY_API_KEY, FlurryStarter::kPlaceholderKey) << "the secret is never written into the field";
    FlurryStarter::FlurryCall(f.engine_, "Which shocker : ", "7");
    FlurryStarter::FlurryCall(f.engine_, "Which shocker : ", "7");
    // The same pair is sent twice and must arrive twice, so repeated events are not merged.
    EXPECT_EQ(analytics.origins.size(), 2u);
    EXPECT_EQ(analytics.origins[1], (std::pair<std::string, std::string>{"Which shocker : ", "7"}));
  }
}

TEST_F(SecondNetworkFixture, TheSimulatorRecordsOptionsAndOriginsButNotTheKey) {
  engine_.CreateObject("Services").AddComponent<FlurryStarter>();
  Frames(1);
  FlurryStarter::FlurryCall(engine_, "First Time in Game", "");
  const sim::AnalyticsRecord r = ads().analyticsRecord();
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.apiKeySet);
  EXPECT_TRUE(r.crashReporting);
  EXPECT_TRUE(r.logging);
  ASSERT_EQ(r.origins.size(), 1u);
  EXPECT_EQ(r.origins[0].first, "First Time in Game");
  // An empty second value is passed on as it is, and the event is still recorded.
  EXPECT_EQ(r.origins[0].second, "");
}

}  // namespace
}  // namespace services_test
