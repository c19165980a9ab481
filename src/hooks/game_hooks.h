#pragma once
// What the lower folders of the game ask of the folders above them (the first network's
// placements, the selection scenes' manager, the scene managers), in one typed interface:
// the wrappers of the second network, the network check, the shocker scene and the
// full-screen routine call through it instead of including the classes above them.
//
// One per engine: GameHooks::Of(engine). The game's own implementation (the live instances
// of those classes) is made on first use; tests put a recording one in its place with
// engine.ProvideService<GameHooks>(...). Each call on a class that has no live instance
// fails with engine::MissingObject, as the direct call would.

namespace engine {
class Engine;
class GameObject;
class Logger;
}  // namespace engine

class GameHooks {
 public:
  virtual ~GameHooks() = default;

  // ---- the first network's placements
  virtual void BannerTryAgain() = 0;                     // AdmobBANER.TryAgain()
  virtual void BannersControl(bool show) = 0;            // AdmobBANER.BannersControl(show)
  virtual void NativeInterstitialTryAgain() = 0;         // NativeInterstitial.TryAgain()
  virtual void NativeInterstitialPermanentReload() = 0;  // NativeInterstitial.PermanentReload()
  virtual void RewardedTryAgain() = 0;                   // Rewarded.TryAgain()
  virtual void SetSomethingIsTurnedOn(bool on) = 0;      // the left-app flag := on
  // The network is back: each placement's start-up routine runs again (the full-screen
  // ad's, the app-open ad's, the rewarded ad's, the banner's, in that order); one that is
  // not there is logged on `log` as a warning and the others go on.
  virtual void RestartPlacements(engine::Logger& log) = 0;

  // ---- the scenes
  // ManagerOfScene.TurnOffColidersForCommercials(off) on the selection scenes' manager.
  virtual void SwitchTileColliders(bool off) = 0;
  // The shocker scene's panel takes the screen: the first network's banner (native or
  // plain) leaves it and the camera moves down; a banner of the second network stays.
  virtual void ClearBannerForPanel() = 0;
  // The shocker's battery ran out: the native ad is asked for and the battery panel opens.
  virtual void BatteryRanOut() = 0;
  // The model the shocker scene shows (Manager.shockers[shockerNum]).
  virtual engine::GameObject& ShownModel() = 0;

  // ---- the reward hand-off (Ads.VideoEndedGood, Ads.WhichLanguage)
  // A reward for lock slot `slot` (0 to 3) arrived while the regular or the skin list is open
  // and its manager is live: the slot's lock overlay goes (a warning where the list has
  // none); unless the slot is stored as unlocked already, it is stored so, its label says
  // play and its model is chosen.
  virtual void RewardInOpenList(bool regular, int slot) = 0;
  // The word for play in the stored language on the label of lock slot `slot` of the open
  // list, where the language has one; a warning where the list has no such label.
  virtual void PlayWordOnLabel(int slot) = 0;

  static GameHooks& Of(engine::Engine& engine);
  // The engine of the live selection scenes' manager, or none: where a reward that comes in
  // with no bridge component goes.
  static engine::Engine* SelectionEngine();

  // The maker of the game's own hooks and the finder of the selection scenes' engine, set
  // once at start-up by the folder that holds them.
  using Maker = GameHooks& (*)(engine::Engine&);
  using EngineFinder = engine::Engine* (*)();
  static bool SetMaker(Maker maker, EngineFinder selectionEngine);
};
