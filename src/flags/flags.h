#pragma once
// The process-wide flags that more than one of the game's folders reads or sets. Each one is
// still registered as a static field of the class that owns it (the scenes and the driver
// name it so: `get ManagerOfScene.SomethingIsTurnedOn`), and the owner's static member is a
// reference to the value here; code below the owner sets the flag through this header
// instead of including the owner.

namespace flags {

// The left-app flag (ManagerOfScene.SomethingIsTurnedOn): set whenever the app hands the
// screen to another app, a system dialog or a full-screen ad; the app-open ad reads and
// clears it on the next return.
inline bool leftApp = false;

// The main-menu panel's opening clip has ended, so that it may be closed
// (ManagerOfScene.animFinished).
inline bool menuOpeningEnded = false;

// No Continue from the loading scene yet: the app-open ad stays away until then
// (NativeInterstitial.firstTime).
inline bool beforeFirstContinue = true;

// The next model choice shows the full-screen ad; cleared when a rewarded video is asked for
// and when its reward comes, so that the choice right after a reward shows none (Ads.IHaveWW).
inline bool fullScreenOnChoice = false;

}  // namespace flags
