// The rewarded and app-open chains stay one chain: a network that delivers every event twice,
// or a restart while a request is still out, must not make them run side by side.

#include <map>

#include "rewards/flow.h"

namespace {

using flow::Json;
using flow::Requests;

class ChainGuard : public flow::AppTest {};

// How many requests each unit id got in one `ads` answer.
std::map<std::string, int> PerSetting(const Json& ads) {
  std::map<std::string, int> n;
  for (const Json& r : ads["requests"]) {
    if (r["setting"].is_string()) ++n[r["setting"].get<std::string>()];
  }
  return n;
}

const char* kEveryRewardedIdFails =
    "ads answer adUnits.nativeRewarded[0] fail\n"
    "ads answer adUnits.nativeRewarded[1] fail\n"
    "ads answer adUnits.rewarded[0] fail\n"
    "ads answer adUnits.rewarded[1] fail\n";
const char* kEveryAppOpenIdFails =
    "ads answer adUnits.appOpenNative fail\n"
    "ads answer adUnits.appOpen[0] fail\n"
    "ads answer adUnits.appOpen[1] fail\n";

TEST_F(ChainGuard, DuplicatedEventsAskEachUnitIdOnce) {
  struct Case {
    const char* answers;
    std::vector<std::string> settings;
  };
  const Case cases[] = {
      {kEveryRewardedIdFails,
       {"adUnits.nativeRewarded[0]", "adUnits.nativeRewarded[1]", "adUnits.rewarded[0]", "adUnits.rewarded[1]"}},
      {kEveryAppOpenIdFails, {"adUnits.appOpenNative", "adUnits.appOpen[0]", "adUnits.appOpen[1]"}},
  };
  for (const Case& c : cases) {
    for (const char* duplicate : {"no", "yes"}) {
      auto out = Run(std::string(c.answers) + "ads duplicate " + duplicate + "\nframes 40\nads\nlog\n");
      auto n = PerSetting(out.Ads());
      for (const std::string& s : c.settings) EXPECT_EQ(n[s], 1) << s << " with duplicates " << duplicate;
    }
  }
}

TEST_F(ChainGuard, DuplicatedRewardAndCloseGrantOnceAndRestartOnce) {
  auto out = Run(
      "ads answer adUnits.nativeRewarded[0] fail\n"
      "ads answer adUnits.nativeRewarded[1] fail\n"
      "frames 12\n"
      "ads duplicate yes\n"
      "call ManagerOfScene.UnlockBtn 1\n"
      "frames 1\n"
      "ads\n"
      "ads earn\n"
      "frames 1\n"
      "ads close\n"
      "frames 2\n"
      "ads\n"
      "prefs get UnlockedShockerString text\n"
      "log\n");
  EXPECT_EQ(out.Pref("UnlockedShockerString"), "1");
  // The reward and the close each started the chain once: native id 0, twice in all.
  EXPECT_EQ(PerSetting(out.Ads(1))["adUnits.nativeRewarded[0]"], 2);
  EXPECT_EQ(out.Count("Rewarded ad full screen content closed."), 1);
}

TEST_F(ChainGuard, AnAnswerToARequestThatARestartReplacedIsDropped) {
  // The first native rewarded load is still out (answers take 30 frames) when the network's
  // return starts the chain over; both loads then fail, and only the newer one moves on.
  auto out = Run(std::string(kEveryRewardedIdFails) +
                 "ads delay 30\n"
                 "frames 2\n"
                 "net none\n"
                 "frames 2\n"
                 "net lan\n"
                 "frames 200\n"
                 "ads\n");
  auto n = PerSetting(out.Ads());
  EXPECT_EQ(n["adUnits.nativeRewarded[0]"], 2);  // the first chain and the restarted one
  EXPECT_EQ(n["adUnits.nativeRewarded[1]"], 1);
  EXPECT_EQ(n["adUnits.rewarded[0]"], 1);
  EXPECT_EQ(n["adUnits.rewarded[1]"], 1);
  EXPECT_EQ(n["adUnits.appOpen[0]"], 0);  // the app-open native fills by default
}

}  // namespace
