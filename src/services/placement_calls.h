#pragma once
// What the second network's wrappers ask of the first network's placements and of the
// selection scenes' manager. The placements reach these wrappers too, so the wrappers call
// them by class and operation name through the registry, on the class's live static
// instance, as the engine's delayed calls and bindings do. A failure (no live instance, say)
// propagates to the caller like a direct call's would.
//
// One per engine: PlacementCalls::Of(engine). Tests put a recording one in its place with
// engine.ProvideService<PlacementCalls>(...).

namespace engine {
class Component;
class Engine;
}  // namespace engine

class PlacementCalls {
 public:
  virtual ~PlacementCalls() = default;
  virtual void BannerTryAgain() = 0;                    // AdmobBANER.TryAgain()
  virtual void BannersControl(bool show) = 0;           // AdmobBANER.BannersControl(show)
  virtual void NativeInterstitialTryAgain() = 0;        // NativeInterstitial.TryAgain()
  virtual void NativeInterstitialPermanentReload() = 0;  // NativeInterstitial.PermanentReload()
  virtual void RewardedTryAgain() = 0;                  // Rewarded.TryAgain()
  virtual void SetSomethingIsTurnedOn(bool on) = 0;     // ManagerOfScene.SomethingIsTurnedOn := on

  static PlacementCalls& Of(engine::Engine& engine);
};

// The registry's way (the left-app flag directly), used unless something else was provided.
class RegistryPlacementCalls : public PlacementCalls {
 public:
  explicit RegistryPlacementCalls(engine::Engine& engine) : engine_(engine) {}
  void BannerTryAgain() override;
  void BannersControl(bool show) override;
  void NativeInterstitialTryAgain() override;
  void NativeInterstitialPermanentReload() override;
  void RewardedTryAgain() override;
  void SetSomethingIsTurnedOn(bool on) override;

 private:
  engine::Engine& engine_;
};
