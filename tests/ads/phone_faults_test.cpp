// The placements on the shipped scenes under what a phone does to ads: no network, a banner
// that fails on a refresh, a click whose event comes late; all through the driver.

#include <algorithm>

#include "ads/admob_banner.h"
#include "ads/admob_tiles.h"
#include "placement_fixture.h"
#include "scenes/manager_of_scene.h"

namespace {

// The first-network and second-network requests of an `ads` line, as "FORMAT SETTING".
std::vector<std::string> RequestsOf(const nlohmann::json& ads) {
  std::vector<std::string> out;
  for (const auto& r : ads["ads"]["requests"]) {
    out.push_back(r["format"].get<std::string>() + " " + (r["setting"].is_string() ? r["setting"].get<std::string>() : "-"));
  }
  return out;
}

size_t Count(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<size_t>(std::count(list.begin(), list.end(), item));
}

TEST_F(Placements, WithoutANetworkEveryTileFallsBackAndTheFullScreenAdFailsOnBothNetworks) {
  Open("ChoseGun1", nullptr, 0);
  const ScriptLines out = app_.Run("net none\nframes 40\nads\n");
  ASSERT_EQ(out.status, 0);
  const auto requests = RequestsOf(out.lines.back());
  // Each member's chain ran through the three unit ids, every load failing.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Count(requests, "native adUnits.nativeTiles[" + std::to_string(i) + "]"), 3u) << i;
  const auto fellBack = [](const auto* tile) {
    return tile && !tile->nativeLoaded && tile->CrossPromo->activeSelf() && !tile->adNativePanel->activeSelf();
  };
  EXPECT_TRUE(fellBack(Admob1::instance.get()));
  EXPECT_TRUE(fellBack(Admob2::instance1.get()));
  EXPECT_TRUE(fellBack(Admob3::instance1.get()));
  // The full-screen chain failed its six unit ids and the second network's interstitial.
  const auto lines = Lines();
  EXPECT_EQ(CountOf(lines, "NIJE USPEO NIJEDAN NATIVE , SADA PROBA IRON SOURCE! "), 1u);
  EXPECT_EQ(CountOf(lines, "Nije ucitao IS"), 1u);
  EXPECT_EQ(CountOf(lines, "Nije ucitao nijedan AdMob1, ukljucuje CrossPromo "), 1u);
}

TEST_F(Placements, AStandardBannerThatFailsOnARefreshMovesOnToTheNextUnitAndThenTheSecondNetwork) {
  Open("ChoseRegularOrSkin", [](sim::AdSimulator& a) { a.SetAnswer("adUnits.nativeBanner[0]", sim::Answer::Fail); }, 10);
  ASSERT_TRUE(AdmobBANER::instance->isBannerLoaded);
  ScriptLines out = app_.Run("ads\nads refresh fail\nframes 4\nads\n");
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(out.lines[0]["ads"]["bannerViews"], nlohmann::json::parse(R"([{"network": "first", "unit": ")" +
                                                                       settings().adUnits.banner[0] + R"(", "visible": true}])"));
  EXPECT_EQ(RequestsOf(out.lines.back()), std::vector<std::string>{"banner adUnits.banner[1]"});
  EXPECT_EQ(CountOf(Lines(), "Destroying banner ad."), 1u);
  ASSERT_TRUE(AdmobBANER::instance->isBannerLoaded);

  out = app_.Run("ads refresh fail\nframes 4\nads\nads refresh fail\nads refresh maybe\n");
  EXPECT_EQ(RequestsOf(out.lines[2]), std::vector<std::string>{"banner -"});  // the second network's
  EXPECT_EQ(CountOf(Lines(), "Nije ucitao AdMob baner, ucitava IS Banner"), 1u);
  // The failed view of the first network stays (the chain destroys a view only before making
  // its next one), behind the second network's.
  const auto views = out.lines[2]["ads"]["bannerViews"];
  ASSERT_EQ(views.size(), 2u) << views;
  EXPECT_EQ(views[1]["network"], "second");
  EXPECT_TRUE(out.lines[3].contains("ok")) << "the second network's banner is on screen to refresh: " << out.lines[3];
  EXPECT_TRUE(out.lines[4].contains("error")) << out.lines[4];
}

TEST_F(Placements, ATileClickWhoseEventComesLateSetsTheFlagOnlyWhenItComes) {
  Open("ChoseGun2", nullptr, 12);
  const std::string part = "Canvas/ScrollView/Content/AdTile2/Clickables/NativeAd/CallToAction/Label";
  // The tile sits below the screen's bottom: the list is scrolled up until it shows, as a person would.
  for (int step = 0;; ++step) {
    const float y = app_.Run("obj " + part + "\n").lines.at(0)["position"][1].get<float>();
    if (y > 100 && y < 800) break;
    ASSERT_LT(step, 40) << part << " never came into view (at y " << y << ")";
    app_.Run(std::string("call ScrollRect.ScrollBy ") + (y <= 100 ? "100" : "-100") + "\n");
  }
  ManagerOfScene::SomethingIsTurnedOn = false;
  ScriptLines out = app_.Run("ads event click delay 10\nclick " + part + "\nframes 6\nget ManagerOfScene.SomethingIsTurnedOn\n"
                             "frames 6\nget ManagerOfScene.SomethingIsTurnedOn\ndevice return\n");
  ASSERT_EQ(out.status, 0) << out.lines.back();
  EXPECT_EQ(out.lines[3]["value"], false);
  EXPECT_EQ(out.lines[5]["value"], true);

  ManagerOfScene::SomethingIsTurnedOn = false;
  out = app_.Run("ads event click drop\nclick " + part + "\nframes 20\nget ManagerOfScene.SomethingIsTurnedOn\ndevice return\n");
  ASSERT_EQ(out.status, 0) << out.lines.back();  // the page took the focus all the same
  EXPECT_EQ(out.lines[3]["value"], false);
}

}  // namespace
