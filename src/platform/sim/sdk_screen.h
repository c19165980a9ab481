#pragma once
// What the simulated SDKs draw over the game: standard banner views at the bottom of the
// screen and the full-screen test-ad page with its close control (and, for rewarded formats,
// the countdown to the reward). They are interface objects of their own top layer, kept
// across scene changes, so the window and screenshots show them and taps reach them.

#include "platform/engine/ref.h"

namespace engine {
class GameObject;
}

namespace sim {

class AdSimulator;

class SdkScreen {
 public:
  explicit SdkScreen(AdSimulator& sim) : sim_(sim) {}
  ~SdkScreen();
  // Brings the layer in line with the SDKs' banner views and full-screen ad.
  void Refresh();

 private:
  AdSimulator& sim_;
};

}  // namespace sim
