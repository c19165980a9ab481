#pragma once
// Ads: the game's end of the message bridge to the host activity (the app's own Android
// activity, outside the game).
//
// Outgoing, static operations each call one host activity method by name, with no argument,
// one text or one boolean, and expect nothing back. They reach the phone through the engine
// of the live Instance (there is exactly one), and inside the development editor they call
// nothing. A failure of the bridge reaches the caller, after every reference was given back.
//
// Incoming, the host activity sends SetLanguage, SetVideoTrue and NoExitPanelAd to the
// scene object that carries this component, by the object's name, with one text.
//
// IHaveWW and num are the process-wide values the model choice relies on; VideoEndedGood
// hands a due reward on to the list that is open.

#include <string>
#include <string_view>

#include "flags/flags.h"
#include "platform/engine/component.h"
#include "platform/engine/registry.h"

namespace engine {
class Preferences;
}

class Ads : public engine::Component {
 public:
  // The live Ads component: claimed by the first one created, read by everyone.
  static const engine::Ref<Ads>& Instance;
  static constexpr bool& IHaveWW = flags::fullScreenOnChoice;
  static int num;

  void Awake() override;
  void Start() override;

  // ---- outgoing: operation, host method, argument
  static void ShowBanner(const std::string& x);           // "ShowBanner", x
  static void HideBanner();                               // "HideBanner", ""
  static void ShowInterstitial();                         // "ShowInterstitial", none
  static void ShowStartInterstital();                     // "ShowStartInterstital", none
  static void HaveWW();                                   // IHaveWW := false; "HaveWW", ""
  static void ShowVideo(const std::string& which);        // IHaveWW := false; "ShowVideo", which
  static void ShowExitPanel();                            // "ShowExitPanel", none
  static void Share();                                    // "Share", none
  static void MoreGames();                                // "MoreGames", none
  static void Rate();                                     // "Rate", none
  static void PrivacyPolicy();                            // "openPrivacyPolicy", none
  static void Flurry(const std::string& what);            // "FlurryCall", what
  static void FlurryCall(const std::string& what);        // as Flurry
  static void Flurry2(const std::string& what, const std::string& what2);  // "FlurryCall2", what***what2
  static void SendNotif(const std::string& what);         // "SendNotif", what
  static void MoveToBack();                               // "moveToBack", ""
  static void SendLevel(const std::string& level);        // "LevelComplete", level
  static void Vibration(bool what);                       // "Vibrate", what
  static void Light(bool what);                           // "FlashLight", what

  // ---- rewards
  // A rewarded ad for lock slot `UnlockedShocker` (decimal text) is due: the slot is stored as
  // unlocked for good, its overlay and label change and its model is chosen without an ad.
  static void VideoEndedGood(const std::string& UnlockedShocker);
  // Puts the word for play in the stored language on the label of lock slot num.
  static void WhichLanguage();
  // The word for play in the stored language, or none for a language without one.
  static const std::string* PlayWord(engine::Preferences& store);

  // ---- incoming entry points
  // Stores the text under "Language" and saves, unless a language was picked in the app
  // ("IsSelectLang" nonzero). The text is stored as it came.
  void SetLanguage(const std::string& lang);
  void SetVideoTrue(const std::string& None);  // IHaveWW := true; the text is ignored
  void NoExitPanelAd(const std::string& what);  // nothing

  static void Register(engine::ClassBuilder<Ads>& c);

 private:
  // Every 10 s of real time, starts itself again until IHaveWW is true; started by name.
  engine::Sequence CheckVideo();

  // Lets the registry bind the static operations, which take no instance.
  template <auto Operation, class... A>
  void Forward(A... args) {
    Operation(args...);
  }

  static engine::Ref<Ads> instance_;
};
