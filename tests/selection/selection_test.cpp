// The selection scenes' manager on a small list fixture and on bare objects: the shuffle on
// the shared generator, the lock slots found on the tile instances, the ad tiles' moves, the
// click-area switch, and rewards for slots that no tile carries.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sim/simulated_platform.h"
#include "platform/ui/world.h"
#include "prefs/keys.h"
#include "scenes/manager_of_scene.h"
#include "services/host_bridge.h"
#include "support/test_app.h"

namespace {

class ListFixture : public ::testing::Test {
 protected:
  // The fixture list under the regular list's name, with the stored order given.
  void Open(const std::string& order) {
    app_.store().SetInt(std::string(prefs::kHasEnteredGame), 1);
    app_.store().SetString(std::string(prefs::kShuffledIndices), order);
    engine_ = &app_.MakeEngine({{std::string(SHOCKER_TEST_DATA_DIR) + "/list_case", SHOCKER_ASSETS_DIR, SHOCKER_COOKED_DIR}, 3});
    sim::InstallSimulatedPlatform(*engine_);
    engine_->Boot("ChoseGun1");
    app_.Frames(2);
  }
  ManagerOfScene& M() { return *ManagerOfScene::instance; }
  std::string LockOwner(int slot) {
    engine::GameObject* lock = M().LockPanel.at(static_cast<size_t>(slot)).get();
    return lock ? lock->parent()->Path() : "";
  }

  testsupport::TestApp app_;
  engine::Engine* engine_ = nullptr;
};

TEST_F(ListFixture, LockSlotsComeFromTheFifthChildOfTheInstancesByName) {
  Open("5,4,3,2,1,0");
  // T3 comes after T4 in this order, so its overlay takes slot 0; T0 has four children and T2's
  // fifth child has another name: neither is locked. No tile carries slot 3.
  EXPECT_EQ(LockOwner(0), "Canvas/View/Content/T3(Clone)");
  EXPECT_EQ(LockOwner(1), "Canvas/View/Content/T5(Clone)");
  EXPECT_EQ(LockOwner(2), "Canvas/View/Content/T1(Clone)");
  EXPECT_EQ(LockOwner(3), "");
  EXPECT_TRUE(app_.capture().Contains(engine::LogLevel::Warning, "Lock slot 3 is on no tile of this list; skipped"));
  // Built from the templates in the stored order, all shown; the ad tiles' positions lie
  // beyond the end, so they go last.
  engine::GameObject& content = app_.At("Canvas/View/Content");
  ASSERT_EQ(content.childCount(), 9u);
  EXPECT_EQ(content.GetChild(0)->name(), "T5(Clone)");
  EXPECT_EQ(content.GetChild(5)->name(), "T0(Clone)");
  EXPECT_TRUE(content.GetChild(5)->activeInHierarchy());
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(content.GetChild(6 + k)->name(), "Ad" + std::to_string(k));
}

TEST_F(ListFixture, ARewardForASlotNoTileCarriesIsStoredAndChosenWithWarnings) {
  Open("0,1,2,3,4,5");
  Ads::VideoEndedGood("3");
  EXPECT_EQ(app_.store().GetString(std::string(prefs::kUnlockedShockerString), ""), "3");
  EXPECT_EQ(app_.store().GetInt(std::string(prefs::kShocker), -1), 3);
  EXPECT_EQ(engine_->scenes().pending(), "SampleScene");
  EXPECT_TRUE(app_.capture().Contains(engine::LogLevel::Warning, "Lock slot 3 is on no tile of this list; nothing to hide"));
  EXPECT_TRUE(app_.capture().Contains(engine::LogLevel::Warning, "The tile of lock slot 3 (template 14) is not in this list; its label stays"));
  EXPECT_EQ(M().TextsRegularShockers[3]->STRING, "Play");
}

TEST_F(ListFixture, TheClickAreaSwitchReachesEveryColliderWhateverItsStateBefore) {
  Open("0,1,2,3,4,5");
  std::vector<engine::BoxCollider2D*> boxes;
  for (int k = 0; k < 3; ++k) {
    const std::string tile = "Canvas/View/Content/Ad" + std::to_string(k) + "/Clickables/";
    boxes.push_back(app_.At(tile + "Direct").GetComponent<engine::BoxCollider2D>());
    boxes.push_back(app_.At(tile + "Wrapped/Inner").GetComponent<engine::BoxCollider2D>());
  }
  boxes[1]->SetEnabled(false);
  boxes[4]->SetEnabled(false);
  for (bool off : {true, false, true}) {
    M().TurnOffColidersForCommercials(off);
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->enabled(), !off) << i << " off " << off;
  }
}

TEST_F(ListFixture, TheClickAreaSwitchStopsAtAChildWithNeitherAColliderNorAChild) {
  Open("0,1,2,3,4,5");
  engine_->CreateObject("Bare", &app_.At("Canvas/View/Content/Ad1/Clickables"));
  EXPECT_ANY_THROW(M().TurnOffColidersForCommercials(true));
  EXPECT_FALSE(app_.At("Canvas/View/Content/Ad0/Clickables/Direct").GetComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_FALSE(app_.At("Canvas/View/Content/Ad1/Clickables/Direct").GetComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_TRUE(app_.At("Canvas/View/Content/Ad2/Clickables/Direct").GetComponent<engine::BoxCollider2D>()->enabled());
}

TEST_F(ListFixture, TheShuffleIsAForwardFisherYatesOnTheSharedGenerator) {
  Open("0,1,2,3,4,5");
  for (int n : {0, 1, 2, 7, 20}) {
    engine::Random reference = engine_->random();  // the generator's state before the shuffle
    std::vector<int> expected(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) expected[static_cast<size_t>(i)] = i;
    for (int i = 0; i + 1 < n; ++i) std::swap(expected[static_cast<size_t>(i)], expected[static_cast<size_t>(reference.Range(i, n))]);
    EXPECT_EQ(M().ShuffleRegularGuns(n), expected) << n;
  }
}

// ---------------------------------------------------------------- ad tile placement on bare objects

class Placement : public ::testing::Test {
 protected:
  // k ad tiles as the first children of a parent, then m model tiles; the names of the
  // parent's children after placement.
  std::vector<std::string> Place(int ads, int tiles) {
    engine::Engine& e = app_.MakeEngine({{}, 1, false});
    engine::GameObject& parent = e.CreateObject("Content");
    auto* m = e.CreateObject("Manager").AddComponent<ManagerOfScene>();
    for (int k = 0; k < ads; ++k) m->Commercials.emplace_back(&e.CreateObject("Ad" + std::to_string(k), &parent));
    for (int t = 1; t <= tiles; ++t) e.CreateObject("T" + std::to_string(t), &parent);
    m->SetCommercialsOnPositions();
    EXPECT_TRUE(m->ListOfCommercials.empty());
    std::vector<std::string> names;
    for (const auto& child : parent.children()) names.push_back(child->name());
    return names;
  }
  testsupport::TestApp app_;
};

TEST_F(Placement, EachMoveWorksOnTheOrderThePreviousOneLeft) {
  std::vector<std::string> expected;
  for (int t = 1; t <= 19; ++t) expected.push_back("T" + std::to_string(t));
  expected.push_back("Ad0");
  for (int t = 20; t <= 24; ++t) expected.push_back("T" + std::to_string(t));
  expected.push_back("Ad1");
  for (int t = 25; t <= 29; ++t) expected.push_back("T" + std::to_string(t));
  expected.push_back("Ad2");
  expected.push_back("T30");
  EXPECT_EQ(Place(3, 30), expected);
}

TEST_F(Placement, PositionsBeyondTheEndPutTheAdTilesLastInTheirOrder) {
  std::vector<std::string> expected;
  for (int t = 1; t <= 10; ++t) expected.push_back("T" + std::to_string(t));
  expected.push_back("Ad0");
  expected.push_back("Ad1");
  EXPECT_EQ(Place(2, 10), expected);
}

}  // namespace
