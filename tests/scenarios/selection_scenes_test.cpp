// The loading scene, the main menu and the two lists as shipped, driven by scripts through the
// real app: gauge, list order and its repair, ad tiles, locks and rewards, panels, the swipe,
// the back key, the outbound links, and the whole way from the loading scene to a shock and back.

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app_script.h"

namespace {

using Json = nlohmann::json;

// Drives the shipped scenes with small text scripts and checks what comes back. Each test hands
// Run a script and, to begin elsewhere than the loading scene, a scene name; Run yields JSON lines
// and sets status_. Values gathers the answers to "get" and "prefs get" in script order, so the
// indexes in the checks follow the order of those commands, while Find and Logged pick out other
// lines. The store under dir_ / "data" outlives a Run: tests that check persistence run twice on
// it, and loops whose cases would disturb each other delete it first.
class Flow : public AppScript {};

// Splits the text at commas and counts the pieces apart from the set, because the set swallows
// duplicates: "0,0,2" gives three pieces but two members. An order has no repeats when both
// numbers agree. A piece that does not begin with a number makes std::stoi throw, which fails the
// test; leading blanks are skipped, so " 19" counts as 19.
std::set<int> AsSet(const std::string& order, size_t* pieces) {
  std::set<int> s;
  *pieces = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = order.find(',', start);
    // For the last piece comma is npos, and npos - start is still longer than what remains, so
    // substr takes the rest of the text.
    s.insert(std::stoi(order.substr(start, comma - start)));
    ++*pieces;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return s;
}

// ---------------------------------------------------------------- loading scene

TEST_F(Flow, TheGaugeIsFullAfterFiveSecondsAtThirtyAndSixtyFramesASecond) {
  for (int fps : {30, 60}) {
    // The run leaves FirstTimeInGame stored, so without a fresh store the second pass would find
    // the 1 of the first and its last check would prove nothing.
    std::filesystem::remove_all(dir_ / "data");
    const int frames = 5 * fps;
    char dt[64];
    // Seventeen significant digits carry a double through text unchanged. A shorter form of 1/30
    // or 1/60 would add its own error in each of the 150 or 300 frames.
    std::snprintf(dt, sizeof dt, "%.17g", 1.0 / fps);
    // Five seconds of frames fill the gauge, give or take the rounding of one frame; the frame
    // after it is full swaps the panels.
    auto lines = Run(std::string("dt ") + dt + "\nframes " + std::to_string(frames - 1) +
                     "\nget LoadingManager.fill.fillAmount\nget LoadingManager.continuePanel.activeSelf\n"
                     "get LoadingManager.loadingPanel.activeSelf\nframes 2\nget LoadingManager.fill.fillAmount\n"
                     "frames 1\nget LoadingManager.continuePanel.activeSelf\nget LoadingManager.loadingPanel.activeSelf\n"
                     "prefs get FirstTimeInGame int\n");
    ASSERT_EQ(status_, 0) << fps;
    auto v = Values(lines);
    ASSERT_EQ(v.size(), 7u) << fps;
    // After all but one of the frames the gauge should stand at 149/150 = 0.993 or 299/300 =
    // 0.997, so the window from 0.98 to 1 holds both rates with room for rounding.
    EXPECT_LT(v[0].get<double>(), 1.0) << fps;
    EXPECT_GT(v[0].get<double>(), 0.98) << fps;
    EXPECT_EQ(v[1], false) << fps;
    EXPECT_EQ(v[2], true) << fps;
    // Two more frames make 151 or 301, one past five seconds, yet the value must be exactly 1: the
    // gauge stops when full. The panels are read one frame later still.
    EXPECT_EQ(v[3], 1.0) << fps;
    EXPECT_EQ(v[4], true) << fps;
    EXPECT_EQ(v[5], false) << fps;
    EXPECT_EQ(v[6], 1) << fps;
  }
}

TEST_F(Flow, ContinueStartsTheMusicAndOpensTheMainMenu) {
  // The wait of 5.1 seconds outlasts the five-second gauge, so the continue panel is up and its
  // button can be clicked. The log is asked for before and after the click, and the checks look
  // through both answers.
  auto lines = Run("wait 5.1\nlog\nclick Canvas/ContinuePanel/ContinueButton\nframes 1\nlog\nscene\n"
                   "get SoundManager.BgSoundIsActive\nget SoundManager.ListOfSources.1.clip\n");
  ASSERT_EQ(status_, 0);
  EXPECT_EQ(Find(lines, "scene")["scene"], "ChoseRegularOrSkin");
  EXPECT_TRUE(Logged(lines, "log", "Da li ovde 1"));
  // the full-screen ad when one is ready, else the banner: one of the two, never both
  EXPECT_NE(Logged(lines, "log", "Da li ovde 2"), Logged(lines, "log", "Da li ovde 3"));
  auto v = Values(lines);
  EXPECT_EQ(v.at(0), true);
  EXPECT_EQ(v.at(1), "click.wav");
}

// ---------------------------------------------------------------- list order

TEST_F(Flow, EachListKeepsItsOwnStoredOrderAcrossVisitsAndRuns) {
  // All three runs of this test share one store, which must not be cleared in between: the later
  // runs check what the first one wrote.
  auto first = Run("frames 2\nprefs get hasEnteredGame int\nprefs get shuffledIndices text\n", "ChoseGun1");
  ASSERT_EQ(status_, 0);
  auto v = Values(first);
  EXPECT_EQ(v.at(0), 1);
  const std::string order = v.at(1);
  size_t pieces = 0;
  std::set<int> all = AsSet(order, &pieces);
  EXPECT_EQ(pieces, 20u);
  EXPECT_EQ(all.size(), 20u);
  // Twenty pieces, twenty distinct values, lowest 0 and highest 19: together these prove a
  // permutation of 0 to 19, which none of the checks proves alone.
  EXPECT_EQ(*all.begin(), 0);
  EXPECT_EQ(*all.rbegin(), 19);

  // The skin list's first visit, then the regular list again in a new run: its tiles follow the
  // stored order (template t shown at position i).
  auto skin = Run("frames 2\nprefs get shuffledIndices text\nprefs get hasEnteredGameSkin int\n", "ChoseGun2");
  // The skin run reads the regular list's key, not its own. Finding it unchanged shows that
  // building the skin list, which sets its own first-visit flag, left the regular order alone.
  EXPECT_EQ(Values(skin).at(0), order);
  EXPECT_EQ(Values(skin).at(1), 1);
  std::string script = "frames 2\nprefs get shuffledIndices text\n";
  // Positions 0 to 4 are far enough forward that the ad tiles, which end up from position 19 on,
  // do not shift them, so position i matches entry i of the stored order.
  for (int i = 0; i < 5; ++i) script += "get ManagerOfScene.content." + std::to_string(i) + ".name\n";
  auto again = Run(script, "ChoseGun1");
  auto w = Values(again);
  EXPECT_EQ(w.at(0), order);
  size_t at = 0;
  for (int i = 0; i < 5; ++i) {
    const size_t comma = order.find(',', at);
    char name[32];
    // Tile names carry two digits, so an entry 7 is expected as "Tile07(Clone)". The first five of
    // twenty entries each end in a comma, so comma is not npos here and the step past it is valid.
    std::snprintf(name, sizeof name, "Tile%02d(Clone)", std::stoi(order.substr(at, comma - at)));
    EXPECT_EQ(w.at(1 + i), name) << i;
    at = comma + 1;
  }
}

TEST_F(Flow, AStoredOrderThatDoesNotFitTheTilesIsReplacedAndTheFirstFrameRuns) {
  const std::string full = "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19";
  // Each text breaks the order in its own way: too few entries, one too many, the right count but
  // with 20 in place of 0, a 0 twice with 1 missing, no numbers, nothing, and a blank before the
  // 19. AsSet would accept that last one, so the list's own check is stricter than this file's
  // parser.
  for (const std::string& bad : std::vector<std::string>{"3,0,1", full + ",20", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20",
                                "0,0,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19", "a,b", "",
                                "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18, 19"}) {
    std::filesystem::remove_all(dir_ / "data");
    // The flag is preset to 1 so that the list takes this for a later visit and reads the stored
    // order. On a first visit it would make a new one, and the warning about a bad order would not
    // be tested.
    auto lines = Run("prefs set hasEnteredGameSkin int 1\nprefs set shuffledIndicesSkin text \"" + bad +
                         "\"\nframes 2\nlog\nprefs get shuffledIndicesSkin text\nget ManagerOfScene.LockPanelSkin.3.activeSelf\n"
                         "get ManagerOfScene.lightOffImage.activeSelf\n",
                     "ChoseGun2");
    ASSERT_EQ(status_, 0) << bad;
    // The warning has to name the key in quotes, which tells the skin list's order from the
    // regular list's.
    EXPECT_TRUE(Logged(lines, "warning", "\"shuffledIndicesSkin\"")) << bad;
    auto v = Values(lines);
    size_t pieces = 0;
    EXPECT_EQ(AsSet(v.at(0), &pieces).size(), 20u) << bad;
    EXPECT_EQ(pieces, 20u) << bad;
    EXPECT_EQ(v.at(1), true) << bad << ": the locks were found and shown";
    EXPECT_EQ(v.at(2), true) << bad << ": the settings were applied";
  }
}

TEST_F(Flow, AdTilesMoveToTheirPositionsAmongTheTwentyTiles) {
  // Three ad tiles ahead of twenty model tiles: the first goes to position 21 of the 22 others
  // left, the next two are beyond the end and go last.
  auto lines = Run("frames 2\nget ManagerOfScene.content.19.name\nget ManagerOfScene.content.21.name\n"
                   "get ManagerOfScene.content.22.name\nget ManagerOfScene.ListOfCommercials\n",
                   "ChoseGun1");
  auto v = Values(lines);
  // AdTile0 is first put at index 21. Taking AdTile1 from the front to the end moves it down to
  // 20, and taking AdTile2 moves it to 19. In the same way AdTile1 lands on 22 and slips to 21
  // when AdTile2 goes last.
  EXPECT_EQ(v.at(0), "AdTile0");
  EXPECT_EQ(v.at(1), "AdTile1");
  EXPECT_EQ(v.at(2), "AdTile2");
  // The list of ad tiles still to be placed must be empty once all three have moved.
  EXPECT_EQ(v.at(3), Json::array());
}

TEST_F(Flow, TheMainMenuBuildsNoListAndMovesNothing) {
  auto lines = Run("frames 2\nlog\nprefs get hasEnteredGame int\nprefs get shuffledIndices text\n"
                   "get ManagerOfScene.shuffledIndices\nget ManagerOfScene.LockPanel\n",
                   "ChoseRegularOrSkin");
  auto v = Values(lines);
  // A null from "prefs get" means that nothing is stored under the key. The menu must leave the
  // first-visit flag unset, or the list's real first visit would be taken for a later one.
  EXPECT_EQ(v.at(0), nullptr);
  EXPECT_EQ(v.at(1), nullptr);
  EXPECT_EQ(v.at(2), Json::array());
  EXPECT_EQ(v.at(3), Json::array());
  EXPECT_FALSE(Logged(lines, "error", ""));
}

// ---------------------------------------------------------------- locks and rewards

TEST_F(Flow, ARewardUnlocksItsSlotForGoodAndOpensTheModelWithoutAnAd) {
  // One reward: the scene it arrives in, what is unlocked before, the slot, and the text, model
  // and skin flag expected afterwards.
  struct Case {
    const char* scene;
    const char* stored;  // before
    const char* slot;
    const char* key;
    const char* after;
    Json shocker;  // null: nothing chosen
    Json skin;
  };
  // A new slot goes on the end in the order earned, without sorting: "3" plus slot 0 becomes
  // "3,0". The third case rewards slot 2 when "2,0" already holds it, so the text stays as it is,
  // no model opens and the scene remains. The numbers 11, 3, 14 and 2 are the models that the
  // slots open, which differ from the slot numbers.
  for (const Case& c : {Case{"ChoseGun1", "", "1", "UnlockedShockerString", "1", 11, 0},
                        Case{"ChoseGun1", "1", "3", "UnlockedShockerString", "1,3", 3, 0},
                        Case{"ChoseGun1", "2,0", "2", "UnlockedShockerString", "2,0", nullptr, nullptr},
                        Case{"ChoseGun2", "", "2", "UnlockedShockerStringSKIN", "2", 14, 1},
                        Case{"ChoseGun2", "3", "0", "UnlockedShockerStringSKIN", "3,0", 2, 1}}) {
    std::filesystem::remove_all(dir_ / "data");
    // The std::string is needed for the comparison: == on two const char pointers would compare
    // addresses, not text.
    const std::string locks = std::string(c.scene) == "ChoseGun1" ? "LockPanel" : "LockPanelSkin";
    std::string script = "frames 2\n";
    // The unlocked slots must be stored before the first frames run, since the list is set up in
    // those frames.
    if (*c.stored) script = std::string("prefs set ") + c.key + " text \"" + c.stored + "\"\n" + script;
    // The lock and the two Ads fields are read straight after the call, while the list scene is
    // still there. The two frames that follow let the scene change happen before the scene and the
    // stored choice are read.
    script += std::string("call Ads.VideoEndedGood \"") + c.slot + "\"\nget ManagerOfScene." + locks + "." + c.slot +
              ".activeSelf\nget Ads.num\nget Ads.IHaveWW\nframes 2\nscene\nprefs get " + c.key +
              " text\nprefs get Shocker int\nprefs get Skin int\n";
    auto lines = Run(script, c.scene);
    ASSERT_EQ(status_, 0) << c.scene << c.slot;
    auto v = Values(lines);
    ASSERT_EQ(v.size(), 6u) << c.scene << c.slot;
    EXPECT_EQ(v[0], false) << c.scene << c.slot;
    EXPECT_EQ(v[3], c.after) << c.scene << c.slot;
    // For the repeated reward both expected values are null, which matches a key with nothing
    // stored: no choice was made.
    EXPECT_EQ(v[4], c.shocker) << c.scene << c.slot;
    EXPECT_EQ(v[5], c.skin) << c.scene << c.slot;
    const bool chosen = !c.shocker.is_null();
    EXPECT_EQ(Find(lines, "scene")["scene"], chosen ? "SampleScene" : c.scene) << c.scene << c.slot;
    // The choice that follows a reward skips the full-screen ad and re-arms it.
    if (chosen) {
      EXPECT_EQ(v[2], true) << c.scene << c.slot;
    }
  }
}

TEST_F(Flow, AnUnlockedTileReadsTheWordForPlayInTheStoredLanguageOnLaterVisits) {
  struct Case {
    const char* language;
    const char* word;  // a language without a file keeps the scene's text, the play word too
  };
  for (const Case& c : {Case{"de", "ABSPIELEN"}, Case{"pt", "JOGAR"}, Case{"es", "TOCAR"}, Case{"xx", "PLAY"}}) {
    std::filesystem::remove_all(dir_ / "data");
    auto lines = Run(std::string("prefs set Language text \"") + c.language +
                         "\"\nprefs set UnlockedShockerString text \"1\"\nframes 2\n"
                         "get ManagerOfScene.LockPanel.1.activeSelf\nget ManagerOfScene.LockPanel.0.activeSelf\n"
                         "obj Canvas/ScrollView/Content/Tile07(Clone)/LabelBar/Label\n"
                         "obj Canvas/ScrollView/Content/Tile00(Clone)/LabelBar/Label\n",
                     "ChoseGun1");
    ASSERT_EQ(status_, 0) << c.language;
    auto v = Values(lines);
    EXPECT_EQ(v.at(0), false) << c.language;
    EXPECT_EQ(v.at(1), true) << c.language;
    Json unlocked = Find(lines, "path", "Canvas/ScrollView/Content/Tile07(Clone)/LabelBar/Label")["components"];
    Json locked = Find(lines, "path", "Canvas/ScrollView/Content/Tile00(Clone)/LabelBar/Label")["components"];
    EXPECT_EQ(unlocked["tx_LOC"]["STRING"], "Play") << c.language;
    EXPECT_EQ(locked["tx_LOC"]["STRING"], "Play") << c.language;  // no other word under the lock's button
    EXPECT_EQ(unlocked["Text"]["text"], c.word) << c.language;
  }
}

TEST_F(Flow, ARewardOutsideTheListsIsKeptForTheListItWasEarnedIn) {
  struct Case {
    int list;
    const char* key;
  };
  for (const Case& c : {Case{0, "UnlockedShockerString"}, Case{1, "UnlockedShockerStringSKIN"}}) {
    std::filesystem::remove_all(dir_ / "data");
    // RegularOrSkinGun tells which list the reward belongs to, 0 for the regular and 1 for the
    // skin list. In the main menu no list is on screen to tell the two apart, so this stored value
    // picks the key.
    auto lines = Run("prefs set RegularOrSkinGun int " + std::to_string(c.list) +
                         "\nframes 2\ncall Ads.VideoEndedGood \"2\"\nframes 2\nlog\nscene\nprefs get " + c.key + " text\n",
                     "ChoseRegularOrSkin");
    ASSERT_EQ(status_, 0);
    EXPECT_EQ(Find(lines, "scene")["scene"], "ChoseRegularOrSkin") << c.list;
    EXPECT_EQ(Values(lines).at(0), "2") << c.list;
    EXPECT_TRUE(Logged(lines, "warning", "arrived outside the lists")) << c.list;
  }
}

TEST_F(Flow, ARewardForASlotNoListHasUnlocksNothing) {
  auto lines = Run("frames 2\ncall Ads.VideoEndedGood \"7\"\ncall Ads.VideoEndedGood \"one\"\nframes 2\nlog\nscene\n"
                   "prefs get UnlockedShockerString text\n",
                   "ChoseGun1");
  // The two bad slots fail differently. A number that no list has, 7, is a valid call that ends in
  // a warning, while "one" cannot be read as a number and makes the call itself fail. Find returns
  // the first match, here the call with 7.
  EXPECT_EQ(Find(lines, "call")["ok"], true);
  EXPECT_EQ(Find(lines, "ok", false)["error"], "reward for lock slot \"one\", not a number");
  EXPECT_TRUE(Logged(lines, "warning", "Reward for lock slot 7"));
  EXPECT_EQ(Find(lines, "scene")["scene"], "ChoseGun1");
  EXPECT_EQ(Values(lines).at(0), nullptr);
}

TEST_F(Flow, ChoosingAModelStoresItAndTheListKind) {
  auto regular = Run("frames 2\nclick Canvas/RegularButton\nframes 2\nprefs get RegularOrSkinGun int\nscene\n", "ChoseRegularOrSkin");
  EXPECT_EQ(Values(regular).at(0), 0);
  EXPECT_EQ(Find(regular, "scene")["scene"], "ChoseGun1");
  // IHaveWW is read before any further frame, while the list scene that made the choice is still
  // current. The model number given to GunChose, 9, is stored as it is.
  auto skin = Run("frames 2\ncall ManagerOfScene.GunChose 9\nget Ads.IHaveWW\nframes 2\nprefs get Shocker int\nprefs get Skin int\nscene\n",
                  "ChoseGun2");
  auto v = Values(skin);
  EXPECT_EQ(v.at(0), true);  // armed: this choice asked for the full-screen ad
  EXPECT_EQ(v.at(1), 9);
  EXPECT_EQ(v.at(2), 1);
  EXPECT_EQ(Find(skin, "scene")["scene"], "SampleScene");
}

TEST_F(Flow, DraggingTheListScrollsItAndChoosesNothing) {
  // Template 16 sits in the second row with this seed's order; the drag lifts the finger over it.
  const std::string tile = "Canvas/ScrollView/Content/Tile16(Clone)/ChooseButton";
  auto lines = Run("frames 2\nget ManagerOfScene.content.3.name\ndrag " + tile + " 100 800\nframes 2\n"
                   "get ScrollRect.scrollPosition\nscene\nclick " + tile + "\nframes 2\nscene\n",
                   "ChoseGun1");
  ASSERT_EQ(status_, 0);
  auto v = Values(lines);
  // Guards the premise of this test: with the seed's order Tile16 must be at index 3. If the order
  // ever changes, this fails first and another template has to be picked for the drag.
  EXPECT_EQ(v.at(0), "Tile16(Clone)");
  EXPECT_GT(v.at(1).get<double>(), 100.0);
  // Find takes the first scene line, written after the drag, and lines.back() the last, written
  // after the tap. The same tile is used for both, so the difference lies in the gesture alone.
  EXPECT_EQ(Find(lines, "scene")["scene"], "ChoseGun1");
  EXPECT_EQ(lines.back()["scene"], "SampleScene");  // a tap still chooses
}

// ---------------------------------------------------------------- panels, swipe, back key

TEST_F(Flow, ASwipeLeftOverThePanelClosesItWhenFastEnough) {
  // A touch point in pixels, the sideways movement in one frame, and whether the panel must close.
  // One world unit is 96 pixels from the centre at (270, 480), so (1, 0) is 270 + 96 = 366 and
  // (-2, -2) is (78, 288).
  struct Case {
    int x, y, dx;
    bool closes;
  };
  // Screen points of the world points (1, 0), (0.5, 0), (-2, -2) on the 540 x 960 screen.
  for (const Case& c : {Case{366, 480, -300, true}, Case{318, 480, -300, false}, Case{78, 288, -300, true},
                        Case{366, 480, -100, false}, Case{366, 480, 300, false}}) {
    const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
    // The 30 frames after the click let the panel finish opening, since a close during the opening
    // clip is ignored. The 30 after the swipe let the closing clip end before the panel's state is
    // read.
    auto lines = Run("frames 2\nclick Canvas/MenuButton\nframes 30\ntouch began " + at + "\nframes 1\ntouch moved " + at + " " +
                         std::to_string(c.dx) + " 0\nframes 1\nlog\nframes 30\nget ManagerOfScene.MainMenuPanel.activeSelf\n",
                     "ChoseRegularOrSkin");
    ASSERT_EQ(status_, 0);
    EXPECT_EQ(Values(lines).at(0), !c.closes) << c.x << "," << c.y << " " << c.dx;
    // The second case moves the same -300 pixels but starts at (0.5, 0), and must neither close
    // the panel nor log this movement. So the starting point counts as well as speed and
    // direction.
    EXPECT_EQ(Logged(lines, "log", "Movement : -5"), c.closes) << c.x << "," << c.y << " " << c.dx;
  }
}

TEST_F(Flow, TheMainMenuPanelClosesOnlyAfterItsOpeningClipAndTakesAThirdOfASecond) {
  // Frames are a sixtieth of a second here. Six frames after opening, the first close comes too
  // early; 40 frames later the opening clip is done and the second close works. A third of a
  // second is 20 frames, so the panel is still there after 18 and gone after 18 + 6 = 24.
  auto lines = Run("frames 2\ncall ManagerOfScene.MainMenuPanelOnOff 1\nframes 6\nget ManagerOfScene.animFinished\n"
                   "call ManagerOfScene.MainMenuPanelOnOff 0\nframes 40\nget ManagerOfScene.MainMenuPanel.activeSelf\n"
                   "get ManagerOfScene.animFinished\nget ManagerOfScene.lightning.0.activeSelf\n"
                   "call ManagerOfScene.MainMenuPanelOnOff 0\nframes 18\nget ManagerOfScene.MainMenuPanel.activeSelf\n"
                   "frames 6\nget ManagerOfScene.MainMenuPanel.activeSelf\nget ManagerOfScene.lightning.0.activeSelf\n",
                   "ChoseRegularOrSkin");
  ASSERT_EQ(status_, 0);
  auto v = Values(lines);
  EXPECT_EQ(v.at(0), false);  // still opening
  EXPECT_EQ(v.at(1), true);   // the early close did nothing
  EXPECT_EQ(v.at(2), true);
  EXPECT_EQ(v.at(3), false);  // the lightning hides while the panel is open
  EXPECT_EQ(v.at(4), true);   // 0.3 s into the close
  EXPECT_EQ(v.at(5), false);  // 0.4 s
  EXPECT_EQ(v.at(6), true);
}

TEST_F(Flow, TheBackKeyLeavesAListForTheMenuAndInTheMenuOnlyClosesTheLanguagePanel) {
  for (const char* list : {"ChoseGun1", "ChoseGun2"}) {
    // The clip is read one frame after the key, before the scene is asked for a frame later, so
    // the click sound is seen in the list itself.
    auto lines = Run("frames 2\nkey back\nframes 1\nget SoundManager.ListOfSources.1.clip\nframes 1\nscene\n", list);
    EXPECT_EQ(Values(lines).at(0), "click.wav") << list;
    EXPECT_EQ(Find(lines, "scene")["scene"], "ChoseRegularOrSkin") << list;
  }
  // The key is pressed twice. The first press must close the language panel; the second finds no
  // panel to close and must still not leave the menu.
  auto menu = Run("frames 2\ncall ManagerOfScene.LanguageBtn false\nframes 2\nkey back\nframes 2\n"
                  "get ManagerOfScene.LanguagePanel.activeSelf\nkey back\nframes 2\nscene\n",
                  "ChoseRegularOrSkin");
  EXPECT_EQ(Values(menu).at(0), false);
  EXPECT_EQ(Find(menu, "scene")["scene"], "ChoseRegularOrSkin");
}

TEST_F(Flow, TheSettingsPanelOfAListSwitchesTheAdTilesClickAreas) {
  // One click area on a child itself, one on the first child of a child.
  const std::string icon = "obj Canvas/ScrollView/Content/AdTile1/Clickables/CrossPromo\n";
  const std::string cta = "obj Canvas/ScrollView/Content/AdTile1/Clickables/Button/Label\n";
  // The same two objects are printed with the settings panel open and again after its OK button,
  // so the click areas are seen both switched off and switched back on.
  auto lines = Run("frames 2\nclick Canvas/SettingsButton\nframes 2\n" + icon + cta +
                       "click Canvas/SettingsPanel/Card/OkButton\nframes 2\n" + icon + cta,
                   "ChoseGun1");
  ASSERT_EQ(status_, 0);
  std::vector<bool> enabled;
  for (const Json& l : lines) {
    // Lines with a "path" are the answers to "obj", so this collects four flags in script order:
    // icon and label while the panel is open, then icon and label after it closes.
    if (l.contains("path")) enabled.push_back(l["components"]["BoxCollider2D"]["enabled"]);
  }
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, true}));
}

TEST_F(Flow, SoundOnInAMenuStartsTheMusicAgainAndTheSettingsFollowTheStore) {
  auto lines = Run("prefs set Sound int 1\nprefs set Vibration int 1\nframes 2\nget ManagerOfScene.SoundOffImage.activeSelf\n"
                   "get ManagerOfScene.vibrationActive\nget SoundManager.BgSoundIsActive\ncall ManagerOfScene.SoundButton\n"
                   "frames 2\nprefs get Sound int\nget SoundManager.BgSoundIsActive\n",
                   "ChoseRegularOrSkin");
  auto v = Values(lines);
  // The two settings count in opposite ways: a stored Sound of 1 shows the sound-off image, while
  // a stored Vibration of 1 means vibration is on. Pressing the button therefore takes Sound from
  // 1 to 0 and starts the music.
  EXPECT_EQ(v.at(0), true);
  EXPECT_EQ(v.at(1), true);
  EXPECT_EQ(v.at(3), 0);
  EXPECT_EQ(v.at(4), true);
}

TEST_F(Flow, TheLightGoesThroughThePermissionAndTheAnswerReachesThisManager) {
  struct Case {
    const char* answer;
    int light;
  };
  for (const Case& c : {Case{"ask-grant", 1}, Case{"ask-deny", 0}}) {
    std::filesystem::remove_all(dir_ / "data");
    // The light button first opens the explanation panel with its question sound. The device is
    // asked after AllowDenyForPermision 1, and the 30 frames give its answer time to come back to
    // the manager.
    auto lines = Run(std::string("device permission camera ") + c.answer +
                         "\nframes 2\ncall ManagerOfScene.LightButton\nget ManagerOfScene.LightPermisionPanel.activeSelf\n"
                         "get SoundManager.ListOfSources.1.clip\ncall ManagerOfScene.AllowDenyForPermision 1\nframes 30\n"
                         "prefs get Light int\nprefs get PermisionForFirstTime int\nget ManagerOfScene.lightOnImage.activeSelf\n"
                         "\n",
                     "ChoseGun2");
    ASSERT_EQ(status_, 0) << c.answer;
    auto v = Values(lines);
    EXPECT_EQ(v.at(0), true) << c.answer;
    EXPECT_EQ(v.at(1), "question.wav") << c.answer;
    EXPECT_EQ(v.at(2), c.light) << c.answer;
    // Both branches are wrapped in Json because the conditional needs one common type. After a
    // denial the key must have no stored value, which is not the same as a stored 0.
    EXPECT_EQ(v.at(3), c.light == 1 ? Json(1) : Json(nullptr)) << c.answer;
    EXPECT_EQ(v.at(4), c.light == 1) << c.answer;
  }
}

// ---------------------------------------------------------------- outbound links

TEST_F(Flow, OutboundLinksOpenTheirIntentsAndAPhoneWithoutTakersStaysUsable) {
  struct Case {
    const char* setup;
    const char* op;
    Json activity;  // the started activity's fields that matter; null: none started
    bool error;
  };
  const std::string web = "http://play.google.com/store/apps/details?id=com.example.shockersimulator";
  // The nested braces become JSON objects because each inner pair starts with a string. Without
  // the store app, Rate falls back to the web page but still logs an error, whereas MoreGames
  // starts nothing. Share depends on there being an app that takes the chooser.
  for (const Case& c : {
           Case{"device store-app yes", "Rate", {{"action", "android.intent.action.VIEW"}, {"data", "market://details?id=com.example.shockersimulator"}}, false},
           Case{"device store-app no", "Rate", {{"action", "android.intent.action.VIEW"}, {"data", web}}, true},
           Case{"device store-app yes", "MoreGames", {{"action", "android.intent.action.VIEW"}, {"package", "com.android.vending"},
                                                      {"class", "com.google.android.finsky.activities.MainActivity"}}, false},
           Case{"device store-app no", "MoreGames", nullptr, true},
           Case{"device handlers yes", "Share", {{"action", "android.intent.action.CHOOSER"}}, false},
           Case{"device handlers no", "Share", nullptr, true}}) {
    // The settings button is clicked after the link, in the same run. If a failed link left the
    // screen blocked, the settings panel would not open and the last check would fail.
    auto lines = Run(std::string(c.setup) + "\nframes 2\ncall ManagerOfScene." + c.op +
                         "\nframes 1\nlog\ndevice\nget ManagerOfScene.SomethingIsTurnedOn\nclick Canvas/SettingsButton\nframes 2\n"
                         "get ManagerOfScene.SettingsPanel.activeSelf\n",
                     "ChoseRegularOrSkin");
    ASSERT_EQ(status_, 0) << c.op;
    // The call must succeed even where no app takes the intent: the failure belongs in the log and
    // must not come out of the operation.
    EXPECT_EQ(Find(lines, "call")["ok"], true) << c.op << " " << c.setup;
    EXPECT_EQ(Logged(lines, "error", ""), c.error) << c.op << " " << c.setup;
    Json activities = Find(lines, "activities")["activities"];
    if (c.activity.is_null()) {
      EXPECT_TRUE(activities.empty()) << c.op << " " << c.setup;
    } else {
      ASSERT_EQ(activities.size(), 1u) << c.op << " " << c.setup;
      // Compares just the fields named in the case, so an activity may carry further ones without
      // failing the test.
      for (auto& [k, want] : c.activity.items()) EXPECT_EQ(activities[0][k], want) << c.op << " " << k;
    }
    auto v = Values(lines);
    EXPECT_EQ(v.at(0), true) << c.op;
    EXPECT_EQ(v.at(1), true) << c.op << ": the screen still takes touches";
  }
}

// The store page setting decides the web page of the rate fallback (over plain http) and the
// shared text (over https), in the lists as in the shocker scene.
TEST_F(Flow, TheRateFallbackAndTheSharedTextFollowTheStorePageSetting) {
  const auto settings = dir_ / "settings.json";
  std::ofstream(settings) << R"({"storePage": "https://store.example.org/store/apps/details?id=com.example.shockersimulator"})";
  auto lines = Run(
      "device store-app no\n"
      "device handlers yes\n"
      "frames 2\n"
      "call ManagerOfScene.Rate\n"
      "call ManagerOfScene.Share\n"
      "frames 1\n"
      "device\n",
      "ChoseGun1", "--settings " + settings.string());
  ASSERT_EQ(status_, 0);
  Json activities = Find(lines, "activities")["activities"];
  ASSERT_EQ(activities.size(), 2u) << activities.dump();
  EXPECT_EQ(activities[0]["data"], "http://store.example.org/store/apps/details?id=com.example.shockersimulator");
  EXPECT_NE(activities[1].dump().find("\"https://store.example.org/store/apps/details?id=com.example.shockersimulator\""), std::string::npos)
      << activities[1].dump();
}

// Inside the development editor the app makes no device calls: Rate starts no store intent and
// leaves the left-app flag alone, as Share and More games do there.
TEST_F(Flow, TheEditorStartsNoStoreIntentOnRate) {
  auto lines = Run(
      "device store-app yes\n"
      "frames 2\n"
      "call ManagerOfScene.Rate\n"
      "call ManagerOfScene.Share\n"
      "frames 1\n"
      "device\n"
      "get ManagerOfScene.SomethingIsTurnedOn\n",
      "ChoseRegularOrSkin", "--editor");
  ASSERT_EQ(status_, 0);
  EXPECT_TRUE(Find(lines, "activities")["activities"].empty());
  EXPECT_EQ(Values(lines).at(0), false);
}

// The host activity's language hint ("de") shows German; the language panel ticks German and
// keeps it, a tap on English switches to English, and the next start is in the chosen language.
TEST_F(Flow, AHostLanguageHintIsTickedKeptAndCanBeChangedFromThePanel) {
  Run("host send Ads SetLanguage \"de\"\nframes 2\n", "ChoseRegularOrSkin");
  ASSERT_EQ(status_, 0);
  const std::string open = "frames 2\ncall ManagerOfScene.LanguageBtn false\nframes 2\n";
  auto lines = Run(open +
                       "find Check\n"
                       "prefs get Language text\n"
                       "click Canvas/LanguagePanel/Languages/English\n"
                       "frames 2\n"
                       "prefs get Language text\n",
                   "ChoseRegularOrSkin");
  ASSERT_EQ(status_, 0) << lines.back();
  EXPECT_EQ(Find(lines, "find")["paths"], Json::parse(R"(["Canvas/LanguagePanel/Languages/German/Check"])"));
  auto v = Values(lines);
  EXPECT_EQ(v.at(0), "de");
  EXPECT_EQ(v.at(1), "en");
  lines = Run(open + "find Check\nprefs get Language text\n", "ChoseRegularOrSkin");
  EXPECT_EQ(Find(lines, "find")["paths"], Json::parse(R"(["Canvas/LanguagePanel/Languages/English/Check"])"));
  EXPECT_EQ(Values(lines).at(0), "en");
}

// The exit panel opened before its ad has come shows its question and buttons alone; the ad's
// parts appear once the ad is filled in.
TEST_F(Flow, TheExitPanelShowsTheAdBlockOnlyOnceAnAdIsThere) {
  auto lines = Run(
      "ads delay 30\n"
      "frames 2\n"
      "call OnExit.ShowNative\n"
      "frames 1\n"
      "get OnExit.nativeLoaded\n"
      "get OnExit.adBlock.activeSelf\n"
      "get OnExit.adNativePanel.activeSelf\n"
      "frames 40\n"
      "get OnExit.nativeLoaded\n"
      "get OnExit.adBlock.activeSelf\n"
      "call OnExit.No\n"
      "call OnExit.ShowNative\n"
      "get OnExit.adBlock.activeSelf\n",
      "ChoseRegularOrSkin");
  ASSERT_EQ(status_, 0) << lines.back();
  auto v = Values(lines);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0], false);
  EXPECT_EQ(v[1], false);  // no grey placeholders
  EXPECT_EQ(v[2], true);
  EXPECT_EQ(v[3], true);
  EXPECT_EQ(v[4], true);
  EXPECT_EQ(v[5], true);  // the ad held is shown at once the next time
}

// ---------------------------------------------------------------- the whole way

TEST_F(Flow, FromTheLoadingSceneIntoEachListToAShockAndBackToTheMenuInEnglishAndGerman) {
  struct Case {
    const char* prefs;
    const char* play;
    const char* regular;
  };
  for (const Case& c : {Case{"", "PLAY", "REGULAR"}, Case{"prefs set Language text \"de\"\nprefs set LanguageNumber int 2\n", "ABSPIELEN", "STANDARD"}}) {
    std::filesystem::remove_all(dir_ / "data");
    // No ad fills, so that no full-screen ad covers the screens on the way.
    std::string script = std::string(c.prefs) + "ads answer all fail\nads answer second-interstitial fail\n"
        "ads answer second-banner fail\nprefs set PermisionForFirstTime int 1\n"
        "wait 5.1\nclick Canvas/ContinuePanel/ContinueButton\nuntil-scene ChoseRegularOrSkin\nframes 2\n"
        "obj Canvas/RegularButton/Label\n"
        "click Canvas/RegularButton\nuntil-scene ChoseGun1\nframes 2\n"
        "obj Canvas/ScrollView/Content/Tile02(Clone)/LabelBar/Label\n"
        "click Canvas/ScrollView/Content/Tile02(Clone)/ChooseButton\nuntil-scene SampleScene\nframes 3\n"
        "get Manager.shockerNum\n"
        "press World/Shockers/Shocker01/ShockButton\nframes 20\nget ShockerManager.batteryFill.fillAmount\n"
        "release World/Shockers/Shocker01/ShockButton\nframes 5\n"
        "key back\nuntil-scene ChoseGun1\nframes 2\nkey back\nuntil-scene ChoseRegularOrSkin\nframes 2\n"
        "click Canvas/SkinButton\nuntil-scene ChoseGun2\nframes 2\n"
        // the skin list's order puts template 2 at the screen's bottom edge: scrolled up first
        "call ScrollRect.ScrollBy 600\nframes 1\n"
        "click Canvas/ScrollView/Content/Tile02(Clone)/ChooseButton\nuntil-scene SampleScene\nframes 3\n"
        "get Manager.shockerNum\nget Manager.shockers.3.6.activeSelf\n"
        "key back\nuntil-scene ChoseGun2\nframes 2\nkey back\nuntil-scene ChoseRegularOrSkin\nframes 2\nscene\nlog\n";
    auto lines = Run(script);
    ASSERT_EQ(status_, 0) << c.play;
    for (const Json& l : lines) EXPECT_FALSE(l.contains("error")) << l;
    EXPECT_FALSE(Logged(lines, "error", "")) << c.play;
    EXPECT_EQ(Find(lines, "path", "Canvas/RegularButton/Label")["components"]["Text"]["text"], c.regular);
    EXPECT_EQ(Find(lines, "path", "Canvas/ScrollView/Content/Tile02(Clone)/LabelBar/Label")["components"]["Text"]["text"], c.play);
    auto v = Values(lines);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], 1);  // template 2 of the regular list opens model 1
    EXPECT_LT(v[1].get<double>(), 1.0);  // the shock drained the battery
    EXPECT_EQ(v[2], 3);  // template 2 of the skin list opens model 3, in its skin look
    EXPECT_EQ(v[3], true);
    Json last;
    for (const Json& l : lines) {
      if (l.contains("scene") && l.size() == 1) last = l["scene"];
    }
    EXPECT_EQ(last, "ChoseRegularOrSkin");
  }
}

}  // namespace
