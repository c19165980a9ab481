#pragma once
// What the simulated SDKs draw over the game: standard banner views at the bottom of the
// screen and the full-screen test-ad page with its close control (and, for rewarded formats,
// the countdown to the reward). They are interface objects on a top layer of their own, kept
// across scene changes, so the window and screenshots show them and taps reach them: a tap on
// a banner or on the page is the ad's click, a tap on the page's close control closes it.

#include <map>
#include <string>

#include "platform/engine/ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace sim {

class AdSimulator;

class SdkScreen {
 public:
  static constexpr const char* kRootName = "AdNetworkSdk";
  static constexpr int kSortingOrder = 32000;  // above every layer of the game

  explicit SdkScreen(AdSimulator& sim) : sim_(sim) {}
  ~SdkScreen();
  // Brings the layer in line with the SDKs' banner views and full-screen ad.
  void Refresh();

 private:
  engine::GameObject& Root();
  engine::GameObject& MakeBanner(int id, bool second);
  engine::GameObject& MakePage();

  AdSimulator& sim_;
  engine::Ref<engine::GameObject> root_;
  std::map<int, engine::Ref<engine::GameObject>> banners_;
  engine::Ref<engine::GameObject> page_;
  engine::Ref<engine::Text> pageTitle_, pageLine_, countdown_;
};

}  // namespace sim
