#include "platform/sim/first_network_sim.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/application/app_services.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/sim/ad_simulator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"
#include "platform/ui/texture.h"
#include "platform/ui/world.h"

namespace sim {

namespace {

sdk::AdError NoFill() { return {3, "No fill."}; }
sdk::AdError NoConnection() { return {2, "Network error: the device has no network connection."}; }
// Why a load that did not fill failed.
sdk::AdError ErrorFor(Answer answer) { return answer == Answer::Offline ? NoConnection() : NoFill(); }

// ---------------------------------------------------------------- native ads

class NativeLoaderSim;

class NativeAdSim : public sdk::NativeAd, public std::enable_shared_from_this<NativeAdSim> {
 public:
  // The loader is held weakly, so an ad that is kept around does not keep its loader alive.
  NativeAdSim(AdSimulator& sim, std::weak_ptr<NativeLoaderSim> loader) : sim_(sim), loader_(std::move(loader)) {}

  // MakeAd fills these once. A part switched off in the simulator stays empty or null, and the
  // getters pass that on to the caller.
  std::optional<std::string> headline, callToAction, advertiser;
  std::shared_ptr<engine::Texture2D> icon, choices;
  std::vector<std::shared_ptr<engine::Texture2D>> images;

  std::optional<std::string> GetHeadlineText() const override { return headline; }
  std::optional<std::string> GetCallToActionText() const override { return callToAction; }
  std::optional<std::string> GetAdvertiserText() const override { return advertiser; }
  std::shared_ptr<engine::Texture2D> GetIconTexture() const override { return icon; }
  std::shared_ptr<engine::Texture2D> GetAdChoicesLogoTexture() const override { return choices; }
  std::vector<std::shared_ptr<engine::Texture2D>> GetImageTextures() const override { return images; }

  bool RegisterImageGameObjects(const std::vector<engine::GameObject*>& objects) override {
    bool all = true;
    // Track comes before `all` in the chain, so a null entry does not stop later objects from
    // being registered. For {a, null, b} both a and b are tracked and the result is false; an
    // empty list gives true.
    for (engine::GameObject* o : objects) all = o && Track(*o) && all;
    return all;
  }
  bool RegisterIconImageGameObject(engine::GameObject& o) override { return Track(o); }
  bool RegisterAdChoicesLogoGameObject(engine::GameObject& o) override { return Track(o); }
  bool RegisterHeadlineTextGameObject(engine::GameObject& o) override { return Track(o); }
  bool RegisterCallToActionGameObject(engine::GameObject& o) override { return Track(o); }
  bool RegisterAdvertiserTextGameObject(engine::GameObject& o) override { return Track(o); }

  void Clicked();

 private:
  bool Track(engine::GameObject& o);
  AdSimulator& sim_;
  std::weak_ptr<NativeLoaderSim> loader_;
};

}  // namespace

// Sits on a registered object and turns its taps into the ad's clicks. It keeps the ad it
// was registered for, as the network's view does, until the object is registered again.
class AdClickTracker : public engine::Component, public engine::PointerClickHandler {
 public:
  // A strong reference: the ad lives as long as a registered object carries it, even after the
  // caller drops its own pointer.
  std::shared_ptr<NativeAdSim> ad;
  void OnPointerClick(const engine::PointerEvent&) override {
    // Where the part lies in a box collider (its own or an enclosing one), that collider is the
    // network's click area: switched off, the part takes no taps.
    for (engine::GameObject* o = &gameObject(); o; o = o->parent()) {
      // The nearest box collider on the way up decides alone. An enabled one ends the search and
      // lets the tap through, whatever colliders lie further out; with no box at all the tap
      // counts too.
      if (auto* box = o->GetComponent<engine::BoxCollider2D>()) {
        if (!box->enabled()) return;
        break;
      }
    }
    if (ad) ad->Clicked();
  }
  static void Register(engine::ClassBuilder<AdClickTracker>&) {}
};
ENGINE_REGISTER(AdClickTracker);

namespace {

// An existing tracker is reused, so registering an object twice does not make one tap count as two
// clicks; the newer ad simply replaces the older one.
bool NativeAdSim::Track(engine::GameObject& o) {
  AdClickTracker* tracker = o.GetComponent<AdClickTracker>();
  if (!tracker) tracker = o.AddComponent<AdClickTracker>();
  tracker->ad = shared_from_this();
  // The network's click area covers the whole part, labels too.
  if (auto* g = o.GetComponent<engine::Graphic>()) g->raycastTarget = true;
  return true;
}

class NativeLoaderSim : public sdk::NativeAdLoader, public std::enable_shared_from_this<NativeLoaderSim> {
 public:
  NativeLoaderSim(AdSimulator& sim, FirstNetworkSim& network, std::string unit)
      : sim_(sim), network_(network), unit_(std::move(unit)) {}
  const std::string& unitId() const override { return unit_; }

  void LoadAd(const sdk::AdRequest&) override {
    auto self = shared_from_this();
    // A duplicate answer hands over the same ad again.
    auto made = std::make_shared<std::shared_ptr<NativeAdSim>>();
    sim_.Load(Network::First, "native", unit_, [self, made](Answer answer) {
      engine::Logger& log = self->sim_.log();
      if (answer != Answer::Fill) {
        self->OnAdFailedToLoad.Raise(log, "native ad failed to load", ErrorFor(answer));
        return;
      }
      if (!*made) *made = self->MakeAd();
      self->OnNativeAdLoaded.Raise(log, "native ad loaded", *made);
    });
  }

  std::shared_ptr<NativeAdSim> MakeAd() {
    // One number drives the headline and the colours of the icon and main image, so successive
    // fills can be told apart.
    const int n = network_.NextFill();
    auto ad = std::make_shared<NativeAdSim>(sim_, weak_from_this());
    if (sim_.content(AdPart::Headline)) ad->headline = "Test Ad: Spark Runner " + std::to_string(n);
    // The call to action has no content switch, so it is present on each ad made here.
    ad->callToAction = "INSTALL";
    if (sim_.content(AdPart::Advertiser)) ad->advertiser = "Test Advertiser";
    if (sim_.content(AdPart::Icon)) ad->icon = MakeTestIcon(n);
    if (sim_.content(AdPart::Choices)) ad->choices = MakeTestChoicesLogo();
    if (sim_.content(AdPart::Images)) ad->images.push_back(MakeTestMainImage(n));
    return ad;
  }

  AdSimulator& sim_;
  FirstNetworkSim& network_;
  std::string unit_;
};

void NativeAdSim::Clicked() {
  auto loader = loader_.lock();
  AdSimulator& sim = sim_;
  sim.RaiseEvent(EventKind::Click, [loader, &sim] {
    if (loader) loader->OnNativeAdClicked.Raise(sim.log(), "native ad clicked");
  });
  sim.Raise([&sim] { sim.LeaveApp(); }, 0, false);  // the ad's page opens outside the app, whenever the event comes
}

// ---------------------------------------------------------------- banner views

class BannerViewSim : public sdk::BannerView, public std::enable_shared_from_this<BannerViewSim> {
 public:
  BannerViewSim(AdSimulator& sim, std::string unit) : sim_(sim), unit_(std::move(unit)) {}
  ~BannerViewSim() override {
    // Destroy has already removed the view from the simulator, so it must not be removed a second
    // time.
    if (!destroyed_) sim_.RemoveBannerView(id_);
  }

  void Open() {
    std::weak_ptr<BannerViewSim> weak = weak_from_this();
    id_ = sim_.AddBannerView(
        Network::First, unit_, [weak] {
          if (auto self = weak.lock()) self->Clicked();
        },
        [weak](Answer answer) {
          if (auto self = weak.lock()) self->Refreshed(answer);
        });
    sim_.SetBannerView(id_, shown_, loaded_);
  }

  const std::string& unitId() const override { return unit_; }
  void LoadAd(const sdk::AdRequest&) override {
    if (destroyed_) return;
    std::weak_ptr<BannerViewSim> weak = weak_from_this();
    const int generation = ++generation_;
    sim_.Load(Network::First, "banner", unit_, [weak, generation](Answer answer) {
      auto self = weak.lock();
      if (!self || self->destroyed_ || generation != self->generation_) return;  // a destroyed view raises nothing
      engine::Logger& log = self->sim_.log();
      if (answer != Answer::Fill) {
        self->OnBannerAdLoadFailed.Raise(log, "banner failed to load", ErrorFor(answer));
        return;
      }
      self->loaded_ = true;
      self->sim_.SetBannerView(self->id_, self->shown_, true);
      self->OnBannerAdLoaded.Raise(log, "banner loaded");
    });
  }
  void Show() override { Set(true); }
  void Hide() override { Set(false); }
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    sim_.RemoveBannerView(id_);
  }
  float GetHeightInPixels() const override { return sim_.BannerHeightPixels(); }

 private:
  void Set(bool shown) {
    if (destroyed_) return;
    shown_ = shown;
    sim_.SetBannerView(id_, shown_, loaded_);
  }
  void Clicked() {
    std::weak_ptr<BannerViewSim> weak = weak_from_this();
    AdSimulator& sim = sim_;
    sim.RaiseEvent(EventKind::Click, [weak, &sim] {
      if (auto self = weak.lock(); self && !self->destroyed_) self->OnAdClicked.Raise(sim.log(), "banner clicked");
    });
    sim.Raise([&sim] { sim.LeaveApp(); }, 0, false);
  }
  // The view loads its next ad by itself; a failure leaves the old one up.
  void Refreshed(Answer answer) {
    std::weak_ptr<BannerViewSim> weak = weak_from_this();
    sim_.Raise([weak, answer] {
      auto self = weak.lock();
      if (!self || self->destroyed_) return;
      engine::Logger& log = self->sim_.log();
      if (answer != Answer::Fill) {
        self->OnBannerAdLoadFailed.Raise(log, "banner failed to refresh", ErrorFor(answer));
        return;
      }
      self->loaded_ = true;
      self->sim_.SetBannerView(self->id_, self->shown_, true);
      self->OnBannerAdLoaded.Raise(log, "banner refreshed");
    });
  }

  AdSimulator& sim_;
  std::string unit_;
  int id_ = 0;
  int generation_ = 0;
  bool shown_ = true;  // a new view is on screen once it has an ad
  bool loaded_ = false;
  bool destroyed_ = false;
};

// ---------------------------------------------------------------- full-screen ads

sdk::AdError AlreadyShowing() { return {1, "The ad could not be shown: another full-screen ad is on screen."}; }
sdk::AdError FailedToOpen() { return {2, "The ad failed to open full screen content (simulated)."}; }
sdk::AdError AlreadyUsed() { return {4, "The ad has already been shown."}; }

class RewardedAdSim : public sdk::RewardedAd, public std::enable_shared_from_this<RewardedAdSim> {
 public:
  RewardedAdSim(AdSimulator& sim, std::string unit) : sim_(sim), unit_(std::move(unit)) {}
  const std::string& unitId() const override { return unit_; }
  bool CanShowAd() const override { return !shown_ && !destroyed_; }

  void Show(const engine::Object& owner, std::function<void(sdk::Reward)> onEarned) override {
    auto self = shared_from_this();
    AdSimulator& sim = sim_;
    if (destroyed_) return;
    if (shown_ || sim.fullScreen() || sim.TakeFailOpen()) {
      sdk::AdError error = shown_ ? AlreadyUsed() : sim.fullScreen() ? AlreadyShowing() : FailedToOpen();
      shown_ = true;
      sim.Raise([self, &sim, error] { self->OnAdFullScreenContentFailed.Raise(sim.log(), "rewarded ad failed to open", error); });
      return;
    }
    shown_ = true;
    sdk::Completion<sdk::Reward> earned(owner, std::move(onEarned));
    AdSimulator::FullScreenHooks hooks;
    hooks.onEarn = [self, &sim, earned] { sim.Raise([&sim, earned] { earned.Call(sim.log(), "reward earned", sdk::Reward{}); }); };
    hooks.onClose = [self, &sim] {
      sim.RaiseEvent(EventKind::Close, [self, &sim] { self->OnAdFullScreenContentClosed.Raise(sim.log(), "rewarded ad closed"); });
    };
    hooks.onClick = [self, &sim] {
      sim.RaiseEvent(EventKind::Click, [self, &sim] { self->OnAdClicked.Raise(sim.log(), "rewarded ad clicked"); });
    };
    sim.OpenFullScreen(FullScreenState{Network::First, "rewarded", unit_, true}, std::move(hooks));
    sim.Raise([self, &sim] { self->OnAdFullScreenContentOpened.Raise(sim.log(), "rewarded ad opened"); });
  }
  void Destroy() override { destroyed_ = true; }

 private:
  AdSimulator& sim_;
  std::string unit_;
  bool shown_ = false, destroyed_ = false;
};

class AppOpenAdSim : public sdk::AppOpenAd, public std::enable_shared_from_this<AppOpenAdSim> {
 public:
  static constexpr auto kLifetime = std::chrono::hours(4);

  AppOpenAdSim(AdSimulator& sim, std::string unit, application::LocalTime loadedAt)
      : sim_(sim), unit_(std::move(unit)), loadedAt_(loadedAt) {}
  const std::string& unitId() const override { return unit_; }
  bool CanShowAd() const override { return !shown_ && !destroyed_ && !Expired(); }

  void Show() override {
    auto self = shared_from_this();
    AdSimulator& sim = sim_;
    if (destroyed_) return;
    if (shown_ || Expired() || sim.fullScreen() || sim.TakeFailOpen()) {
      sdk::AdError error = shown_ ? AlreadyUsed() : Expired() ? sdk::AdError{5, "The ad has expired."}
                           : sim.fullScreen() ? AlreadyShowing() : FailedToOpen();
      shown_ = true;
      sim.Raise([self, &sim, error] { self->OnAdFullScreenContentFailed.Raise(sim.log(), "app-open ad failed to open", error); });
      return;
    }
    shown_ = true;
    AdSimulator::FullScreenHooks hooks;
    hooks.onClose = [self, &sim] {
      sim.RaiseEvent(EventKind::Close, [self, &sim] { self->OnAdFullScreenContentClosed.Raise(sim.log(), "app-open ad closed"); });
    };
    hooks.onClick = [self, &sim] {
      sim.RaiseEvent(EventKind::Click, [self, &sim] { self->OnAdClicked.Raise(sim.log(), "app-open ad clicked"); });
    };
    sim.OpenFullScreen(FullScreenState{Network::First, "app-open", unit_, false}, std::move(hooks));
    sim.Raise([self, &sim] {
      self->OnAdFullScreenContentOpened.Raise(sim.log(), "app-open ad opened");
      self->OnAdImpressionRecorded.Raise(sim.log(), "app-open ad impression");
      self->OnAdPaid.Raise(sim.log(), "app-open ad paid", sdk::AdValue{1000, "USD"});
    });
  }
  void Destroy() override { destroyed_ = true; }

 private:
  bool Expired() const {
    const auto* app = sim_.engine().FindService<application::AppServices>();
    // The limit itself counts as expired: an ad loaded at 10:00 can be shown at 13:59 but not at
    // 14:00. Without the app services there is no clock, and the ad does not expire.
    return app && app->Now() >= loadedAt_ + kLifetime;
  }

  AdSimulator& sim_;
  std::string unit_;
  application::LocalTime loadedAt_;
  bool shown_ = false, destroyed_ = false;
};

}  // namespace

void FirstNetworkSim::Initialize(sdk::Completion<sdk::InitializationStatus> onComplete) {
  // Counted at the call itself, not when the completion runs.
  sim_.CountFirstInit();
  AdSimulator& sim = sim_;
  sim_.Raise([&sim, onComplete] { onComplete.Call(sim.log(), "initialisation complete", sdk::InitializationStatus{}); }, 0, false);
}

std::shared_ptr<sdk::NativeAdLoader> FirstNetworkSim::CreateNativeAdLoader(const std::string& unitId) {
  return std::make_shared<NativeLoaderSim>(sim_, *this, unitId);
}

// The size and position are ignored; height comes from the simulator.
std::shared_ptr<sdk::BannerView> FirstNetworkSim::CreateBannerView(const std::string& unitId, sdk::AdSize, sdk::AdPosition) {
  auto view = std::make_shared<BannerViewSim>(sim_, unitId);
  view->Open();
  return view;
}

void FirstNetworkSim::LoadRewardedAd(const std::string& unitId, const sdk::AdRequest&, sdk::RewardedAdLoaded onLoaded) {
  AdSimulator& sim = sim_;
  auto made = std::make_shared<std::shared_ptr<RewardedAdSim>>();
  sim_.Load(Network::First, "rewarded", unitId, [&sim, unitId, onLoaded, made](Answer answer) {
    if (answer != Answer::Fill) {
      onLoaded.Call(sim.log(), "rewarded ad load", nullptr, ErrorFor(answer));
      return;
    }
    if (!*made) *made = std::make_shared<RewardedAdSim>(sim, unitId);
    onLoaded.Call(sim.log(), "rewarded ad load", *made, std::nullopt);
  });
}

void FirstNetworkSim::LoadAppOpenAd(const std::string& unitId, sdk::ScreenOrientation, const sdk::AdRequest&,
                                    sdk::AppOpenAdLoaded onLoaded) {
  AdSimulator& sim = sim_;
  auto made = std::make_shared<std::shared_ptr<AppOpenAdSim>>();
  sim_.Load(Network::First, "app-open", unitId, [&sim, unitId, onLoaded, made](Answer answer) {
    if (answer != Answer::Fill) {
      onLoaded.Call(sim.log(), "app-open ad load", nullptr, ErrorFor(answer));
      return;
    }
    if (!*made) {
      const auto* app = sim.engine().FindService<application::AppServices>();
      *made = std::make_shared<AppOpenAdSim>(sim, unitId, app ? app->Now() : application::LocalTime{});
    }
    onLoaded.Call(sim.log(), "app-open ad load", *made, std::nullopt);
  });
}

// ---------------------------------------------------------------- test pictures

namespace {

// Linear blend, alpha included: t = 0 gives a, t = 1 gives b. t is not clamped, so callers keep it
// within 0 to 1.
engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

engine::Color Hue(int n) {
  static const engine::Color kHues[] = {{0.98f, 0.55f, 0.10f, 1}, {0.15f, 0.65f, 0.95f, 1}, {0.55f, 0.85f, 0.20f, 1},
                                        {0.90f, 0.25f, 0.55f, 1}, {0.60f, 0.40f, 0.95f, 1}};
  // Wraps around the five colours: 5 gives the first again.
  return kHues[static_cast<size_t>(n) % std::size(kHues)];
}

}  // namespace

std::shared_ptr<engine::Texture2D> MakeTestIcon(int n) {
  constexpr int kSize = 96;
  auto t = std::make_shared<engine::Texture2D>("test-ad-icon", kSize, kSize);
  const engine::Color base = Hue(n), dark = Mix(base, {0, 0, 0, 1}, 0.45f);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // A rounded square with a lightning bolt.
      const float cx = std::max(std::abs(x + 0.5f - kSize / 2.f) - 30.f, 0.f), cy = std::max(std::abs(y + 0.5f - kSize / 2.f) - 30.f, 0.f);
      // cx and cy measure how far a pixel lies beyond the 30-pixel straight part on each axis,
      // which leaves corners of radius 18 (30 + 18 = 48, half the icon). The corner pixel has 17.5
      // on both, 612.5 in squares against 324, and is outside; the middle of an edge has 306.25
      // and is inside.
      const bool inside = cx * cx + cy * cy <= 18.f * 18.f;
      const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
      // Two slanted bars, each 0.17 wide, whose u falls by half of what v rises. They overlap
      // between v = 0.5 and 0.55, offset sideways, which makes the kink of the bolt.
      const bool bolt = (v > 0.5f && v < 0.85f && u > 0.45f - (v - 0.5f) * 0.5f && u < 0.62f - (v - 0.5f) * 0.5f) ||
                        (v > 0.15f && v <= 0.55f && u > 0.38f + (0.55f - v) * 0.5f && u < 0.55f + (0.55f - v) * 0.5f);
      engine::Color c = inside ? (bolt ? engine::Color{1, 1, 0.85f, 1} : Mix(dark, base, v)) : engine::Color{0, 0, 0, 0};
      t->SetPixel(x, y, c);
    }
  }
  t->Apply();
  return t;
}

std::shared_ptr<engine::Texture2D> MakeTestChoicesLogo() {
  constexpr int kSize = 32;
  auto t = std::make_shared<engine::Texture2D>("test-ad-choices", kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // A play-like triangle pointing right, in the networks' usual blue.
      const float v = std::abs(y + 0.5f - kSize / 2.f);
      // The half-height shrinks by 0.6 a column: 13.2 at x = 6, 0.6 at x = 27, where just the two
      // middle rows remain.
      const bool tri = x >= 6 && x < 28 && v < (28 - x) * 0.6f;
      t->SetPixel(x, y, tri ? engine::Color{0.0f, 0.68f, 0.94f, 1} : engine::Color{1, 1, 1, 0.85f});
    }
  }
  t->Apply();
  return t;
}

std::shared_ptr<engine::Texture2D> MakeTestMainImage(int n) {
  constexpr int kW = 320, kH = 180;
  auto t = std::make_shared<engine::Texture2D>("test-ad-image", kW, kH);
  // The ground takes the hue two places on, so it differs from the sky: n = 4 gives colours 4 and
  // 1.
  const engine::Color sky = Mix(Hue(n), {1, 1, 1, 1}, 0.35f), ground = Mix(Hue(n + 2), {0, 0, 0, 1}, 0.3f);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Stays between 23 and 87, so neither division below can reach zero. n shifts the long wave,
      // giving each fill its own skyline.
      const float hill = 55 + 22 * std::sin(x * 0.03f + n) + 10 * std::sin(x * 0.085f);
      const float dx = x - 245.f, dy = y - 130.f;
      // Ground darkens towards y = 0. The sun is a disc of radius 20 around (245, 130); its lowest
      // point, 110, clears the highest hill. The sky fades to half white at the far edge.
      engine::Color c = y < hill ? Mix(ground, {0, 0, 0, 1}, 0.3f * (1 - y / hill))
                        : dx * dx + dy * dy < 400 ? engine::Color{1, 0.95f, 0.6f, 1}
                                                  : Mix(sky, {1, 1, 1, 1}, (y - hill) / (kH - hill) * 0.5f);
      t->SetPixel(x, y, c);
    }
  }
  t->Apply();
  return t;
}

}  // namespace sim
