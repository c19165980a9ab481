#pragma once
// The first ad network's SDK as the game sees it: native ads, standard banners, full-screen
// rewarded ads and app-open ads. Reached through the engine:
//
//   auto& ads = *engine().FindService<sdk::FirstNetwork>();   // null when the run has none
//
// Threads and timing. Every operation here is called on the main thread. Every event and
// completion is raised on the main thread too, at the start of a later frame (the SDK works
// on a thread of its own and hands its answers to the engine's main-thread queue), so a
// handler may touch scene objects and game flags freely. No answer ever arrives inside the
// call that asked for it. An answer for a component that has been destroyed meanwhile is
// dropped with a log line.
//
// How a placement uses it (the native chain, for example):
//
//   auto loader = ads.CreateNativeAdLoader(unitId);
//   loader->OnNativeAdLoaded.Subscribe(*this, [this](std::shared_ptr<sdk::NativeAd> ad) { ... });
//   loader->OnAdFailedToLoad.Subscribe(*this, [this](const sdk::AdError& e) { ... });
//   loader->OnNativeAdClicked.Subscribe(*this, [this] { ... });
//   loader->LoadAd(sdk::AdRequest{});
//
// "Loaded" carries the ad itself: its texts, textures and image list, read with the Get...
// operations, and the Register... operations that tell the network which scene objects show
// which part (a tap on any of them is the ad's click: OnNativeAdClicked of its loader).
// A loader may be kept or dropped after LoadAd; the SDK holds it until it has answered.
// A load can also stay unanswered for good (no fill, no error), as a real network may.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/event.h"

namespace engine {
class GameObject;
class Texture2D;
}  // namespace engine

namespace sdk {

// An ad request with no options.
struct AdRequest {};

// A load or show failure; its text form is message.
struct AdError {
  int code = 0;
  std::string message;
  const std::string& GetMessage() const { return message; }
  std::string ToString() const { return message; }
};

// What the SDK's start-up reports (the game ignores it).
struct InitializationStatus {
  bool ready = true;
};

// ---------------------------------------------------------------- native ads

class NativeAd {
 public:
  virtual ~NativeAd() = default;

  // Texts; none when the ad has no such part.
  virtual std::optional<std::string> GetHeadlineText() const = 0;
  virtual std::optional<std::string> GetCallToActionText() const = 0;
  virtual std::optional<std::string> GetAdvertiserText() const = 0;
  // Textures; null when the ad has no such part. The list is empty when it has no images.
  virtual std::shared_ptr<engine::Texture2D> GetIconTexture() const = 0;
  virtual std::shared_ptr<engine::Texture2D> GetAdChoicesLogoTexture() const = 0;
  virtual std::vector<std::shared_ptr<engine::Texture2D>> GetImageTextures() const = 0;

  // The scene objects that show this ad's parts. A registered object's taps count as the
  // ad's clicks; registering an object again (for a later ad) moves it to that ad. True when
  // the object was taken.
  virtual bool RegisterImageGameObjects(const std::vector<engine::GameObject*>& objects) = 0;
  virtual bool RegisterIconImageGameObject(engine::GameObject& object) = 0;
  virtual bool RegisterAdChoicesLogoGameObject(engine::GameObject& object) = 0;
  virtual bool RegisterHeadlineTextGameObject(engine::GameObject& object) = 0;
  virtual bool RegisterCallToActionGameObject(engine::GameObject& object) = 0;
  virtual bool RegisterAdvertiserTextGameObject(engine::GameObject& object) = 0;
};

class NativeAdLoader {
 public:
  virtual ~NativeAdLoader() = default;
  virtual const std::string& unitId() const = 0;
  // Starts one load; each call is one request and one answer (or none).
  virtual void LoadAd(const AdRequest& request) = 0;

  Event<std::shared_ptr<NativeAd>> OnNativeAdLoaded;
  Event<AdError> OnAdFailedToLoad;
  Event<> OnNativeAdClicked;  // a tap on a registered part of an ad this loader delivered
};

// ---------------------------------------------------------------- standard banners

struct AdSize {
  int width = 320;  // density-independent pixels
  int height = 50;
  static AdSize Banner() { return {320, 50}; }  // the network's standard banner
};

enum class AdPosition { Top, Bottom };

// A banner view lives from its creation to Destroy; it starts shown, as the network's views do.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual const std::string& unitId() const = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;  // the view goes away; later calls on it do nothing
  virtual float GetHeightInPixels() const = 0;  // its height on this phone's screen

  Event<> OnBannerAdLoaded;
  Event<AdError> OnBannerAdLoadFailed;
  Event<> OnAdClicked;
};

// ---------------------------------------------------------------- full-screen rewarded ads

struct Reward {
  std::string type = "coins";
  double amount = 1;
};

// The SDK's own full-screen page: Show puts it over the app (the app loses focus until it
// closes). A shown ad cannot be shown again.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual const std::string& unitId() const = 0;
  virtual bool CanShowAd() const = 0;
  // onEarned runs on the main thread when the person has earned the reward, while the page
  // is still up; the closed event follows when it is dismissed.
  virtual void Show(const engine::Object& owner, std::function<void(Reward)> onEarned) = 0;
  virtual void Destroy() = 0;

  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<AdError> OnAdFullScreenContentFailed;  // the page could not open
  Event<> OnAdClicked;
};

// ---------------------------------------------------------------- app-open ads

struct AdValue {
  long long valueMicros = 0;
  std::string currencyCode = "USD";
};

enum class ScreenOrientation { Portrait, Landscape };

class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  virtual const std::string& unitId() const = 0;
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;

  Event<AdValue> OnAdPaid;
  Event<> OnAdImpressionRecorded;
  Event<> OnAdClicked;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<AdError> OnAdFullScreenContentFailed;
};

// A load's completion: the ad, or none and the error.
using RewardedAdLoaded = Completion<std::shared_ptr<RewardedAd>, std::optional<AdError>>;
using AppOpenAdLoaded = Completion<std::shared_ptr<AppOpenAd>, std::optional<AdError>>;

// ---------------------------------------------------------------- the SDK

class FirstNetwork {
 public:
  virtual ~FirstNetwork() = default;

  // Starts the SDK (again: later calls are counted and answered alike).
  virtual void Initialize(Completion<InitializationStatus> onComplete) = 0;

  virtual std::shared_ptr<NativeAdLoader> CreateNativeAdLoader(const std::string& unitId) = 0;
  // A new view at the bottom or top of the screen, shown, with nothing loaded yet.
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) = 0;
  virtual void LoadRewardedAd(const std::string& unitId, const AdRequest& request, RewardedAdLoaded onLoaded) = 0;
  virtual void LoadAppOpenAd(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                             AppOpenAdLoaded onLoaded) = 0;
};

}  // namespace sdk
