#include "services/host_bridge.h"

#include "hooks/game_hooks.h"
#include "platform/android/host_activity.h"
#include "platform/application/app_services.h"
#include "platform/engine/engine.h"
#include "platform/storage/preferences.h"
#include "prefs/access.h"
#include "prefs/formats.h"
#include "prefs/keys.h"

#include <array>
#include <charconv>
#include <utility>

engine::Ref<Ads> Ads::instance_;
const engine::Ref<Ads>& Ads::Instance = Ads::instance_;
int Ads::num = 0;

namespace {

// The steps every outgoing operation shares: nothing inside the development editor;
// otherwise the host activity, reached afresh for this one call.
template <class Call>
void WithHost(const engine::Ref<Ads>& instance, Call call) {
  Ads* ads = instance.get();
  if (!ads) throw engine::MissingObject("Ads has no live instance to reach the host activity through");
  engine::Engine& e = ads->engine();
  if (auto* app = e.FindService<application::AppServices>(); app && app->isEditor()) return;
  auto* bridge = e.FindService<android::JavaBridge>();
  if (!bridge) throw android::BridgeError("this platform has no Java bridge");
  android::HostActivity host(*bridge);
  call(host);
}

}  // namespace

void Ads::Awake() {
  if (!engine::ClaimSlot(instance_, *this)) {
    engine().Destroy(*this);  // only this component; its object stays
    return;
  }
  engine().DontDestroyOnLoad(gameObject());
}

void Ads::Start() { IHaveWW = true; }

void Ads::ShowBanner(const std::string& x) {
  WithHost(instance_, [&](android::HostActivity& h) { h.CallWithText("ShowBanner", x); });
}
void Ads::HideBanner() {
  WithHost(instance_, [](android::HostActivity& h) { h.CallWithText("HideBanner", ""); });
}
void Ads::ShowInterstitial() {
  WithHost(instance_, [](android::HostActivity& h) { h.Call("ShowInterstitial"); });
}
void Ads::ShowStartInterstital() {
  WithHost(instance_, [](android::HostActivity& h) { h.Call("ShowStartInterstital"); });
}
void Ads::HaveWW() {
  IHaveWW = false;
  WithHost(instance_, [](android::HostActivity& h) { h.CallWithText("HaveWW", ""); });
}
void Ads::ShowVideo(const std::string& which) {
  IHaveWW = false;
  WithHost(instance_, [&](android::HostActivity& h) { h.CallWithText("ShowVideo", which); });
}
void Ads::ShowExitPanel() {
  WithHost(instance_, [](android::HostActivity& h) { h.Call("ShowExitPanel"); });
}
void Ads::Share() {
  WithHost(instance_, [](android::HostActivity& h) { h.Call("Share"); });
}
void Ads::MoreGames() {
  WithHost(instance_, [](android::HostActivity& h) { h.Call("MoreGames"); });
}
void Ads::Rate() {
  WithHost(instance_, [](android::HostActivity& h) { h.Call("Rate"); });
}
void Ads::PrivacyPolicy() {
  WithHost(instance_, [](android::HostActivity& h) { h.Call("openPrivacyPolicy"); });
}
void Ads::Flurry(const std::string& what) {
  WithHost(instance_, [&](android::HostActivity& h) { h.CallWithText("FlurryCall", what); });
}
void Ads::FlurryCall(const std::string& what) { Flurry(what); }
void Ads::Flurry2(const std::string& what, const std::string& what2) {
  const std::string joined = what + "***" + what2;
  WithHost(instance_, [&](android::HostActivity& h) { h.CallWithText("FlurryCall2", joined); });
}
void Ads::SendNotif(const std::string& what) {
  WithHost(instance_, [&](android::HostActivity& h) { h.CallWithText("SendNotif", what); });
}
void Ads::MoveToBack() {
  WithHost(instance_, [](android::HostActivity& h) { h.CallWithText("moveToBack", ""); });
}
void Ads::SendLevel(const std::string& level) {
  WithHost(instance_, [&](android::HostActivity& h) { h.CallWithText("LevelComplete", level); });
}
void Ads::Vibration(bool what) {
  WithHost(instance_, [&](android::HostActivity& h) { h.CallWithBool("Vibrate", what); });
}
void Ads::Light(bool what) {
  WithHost(instance_, [&](android::HostActivity& h) { h.CallWithBool("FlashLight", what); });
}

// ---------------------------------------------------------------- rewards

namespace {

constexpr const char* kRegularList = "ChoseGun1";
constexpr const char* kSkinList = "ChoseGun2";

engine::Engine& RewardEngine() {
  if (Ads* ads = Ads::Instance.get()) return ads->engine();
  if (engine::Engine* e = GameHooks::SelectionEngine()) return *e;
  throw engine::MissingObject("a reward arrived with neither the bridge nor a selection scene running");
}

// The lock slot in a reward's text: decimal digits only, 0 to 3.
int ParseSlot(const std::string& text) {
  int k = -1;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, k);
  if (text.empty() || ec != std::errc() || p != end) throw std::invalid_argument("reward for lock slot \"" + text + "\", not a number");
  return k;
}

}  // namespace

const std::string* Ads::PlayWord(engine::Preferences& store) {
  static const std::array<std::pair<std::string, std::string>, 4> kWords = {{
      {"local_en", "PLAY"}, {"local_es", "TOCAR"}, {"local_de", "ABSPIELEN"}, {"local_pt", "JOGAR"}}};
  const std::string language = "local_" + store.GetString(std::string(prefs::kLanguage), std::string(prefs::kLanguageDefault));
  for (const auto& [name, word] : kWords) {
    if (name == language) return &word;
  }
  return nullptr;
}

void Ads::WhichLanguage() {
  engine::Engine* e = GameHooks::SelectionEngine();
  if (!e) throw engine::MissingObject("no selection scene holds the label to change");
  GameHooks::Of(*e).PlayWordOnLabel(num);
}

void Ads::VideoEndedGood(const std::string& UnlockedShocker) {
  IHaveWW = false;
  engine::Engine& e = RewardEngine();
  engine::Preferences& store = e.prefs();
  const int k = ParseSlot(UnlockedShocker);
  if (k < 0 || k > 3) {
    e.log().Warning("Reward for lock slot " + UnlockedShocker + ", which no list has; nothing unlocked");
    return;
  }
  const bool regularLoaded = e.scenes().IsLoaded(kRegularList);
  const bool skinLoaded = e.scenes().IsLoaded(kSkinList);
  if ((!regularLoaded && !skinLoaded) || !GameHooks::SelectionEngine()) {
    // The list was left while the ad played: keep the reward for the list it was earned in.
    const bool skinList = prefs::ReadInt(store, prefs::kRegularOrSkinGun) == 1;
    const std::string key(skinList ? prefs::kUnlockedShockerStringSKIN : prefs::kUnlockedShockerString);
    store.SetString(key, prefs::AppendUnlockedSlot(store.GetString(key, ""), k));
    store.Save();
    e.log().Warning("Reward for lock slot " + UnlockedShocker + " arrived outside the lists; stored under " + key +
                    ", no model opened");
    return;
  }
  GameHooks::Of(e).RewardInOpenList(regularLoaded, k);
}

void Ads::SetLanguage(const std::string& lang) {
  engine::Preferences& store = prefs();
  if (prefs::ReadInt(store, prefs::kIsSelectLang) != 0) return;
  store.SetString(std::string(prefs::kLanguage), lang);
  store.Save();
}

void Ads::SetVideoTrue(const std::string& /*None*/) { IHaveWW = true; }

void Ads::NoExitPanelAd(const std::string& /*what*/) {}

engine::Sequence Ads::CheckVideo() {
  co_await engine::WaitRealtime(10);
  if (!IHaveWW) StartSequence("CheckVideo");
}

void Ads::Register(engine::ClassBuilder<Ads>& c) {
  c.instanceSlot(&instance_);
  c.staticField("IHaveWW", &IHaveWW);
  c.staticField("num", &num);
  using S = const std::string&;
  c.op("ShowBanner", &Ads::Forward<&Ads::ShowBanner, S>);
  c.op("HideBanner", &Ads::Forward<&Ads::HideBanner>);
  c.op("ShowInterstitial", &Ads::Forward<&Ads::ShowInterstitial>);
  c.op("ShowStartInterstital", &Ads::Forward<&Ads::ShowStartInterstital>);
  c.op("HaveWW", &Ads::Forward<&Ads::HaveWW>);
  c.op("ShowVideo", &Ads::Forward<&Ads::ShowVideo, S>);
  c.op("ShowExitPanel", &Ads::Forward<&Ads::ShowExitPanel>);
  c.op("Share", &Ads::Forward<&Ads::Share>);
  c.op("MoreGames", &Ads::Forward<&Ads::MoreGames>);
  c.op("Rate", &Ads::Forward<&Ads::Rate>);
  c.op("PrivacyPolicy", &Ads::Forward<&Ads::PrivacyPolicy>);
  c.op("Flurry", &Ads::Forward<&Ads::Flurry, S>);
  c.op("FlurryCall", &Ads::Forward<&Ads::FlurryCall, S>);
  c.op("SendNotif", &Ads::Forward<&Ads::SendNotif, S>);
  c.op("MoveToBack", &Ads::Forward<&Ads::MoveToBack>);
  c.op("SendLevel", &Ads::Forward<&Ads::SendLevel, S>);
  c.op("Vibration", &Ads::Forward<&Ads::Vibration, bool>);
  c.op("Light", &Ads::Forward<&Ads::Light, bool>);
  c.op("Flurry2", &Ads::Forward<&Ads::Flurry2, S, S>);
  c.op("SetLanguage", &Ads::SetLanguage);
  c.op("SetVideoTrue", &Ads::SetVideoTrue);
  c.op("NoExitPanelAd", &Ads::NoExitPanelAd);
  c.op("CheckVideo", &Ads::CheckVideo);
  c.op("VideoEndedGood", &Ads::Forward<&Ads::VideoEndedGood, S>);
  c.op("WhichLanguage", &Ads::Forward<&Ads::WhichLanguage>);
}

ENGINE_REGISTER(Ads);
