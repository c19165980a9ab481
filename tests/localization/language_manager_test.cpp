// The language panel of the fixture scene: rows, their slots, looks and check marks, and the
// stored pair "LanguageNumber" / "Language".

#include <array>
#include <variant>

#include "localization_fixture.h"
#include "platform/ui/controls.h"
#include "shocker/sound_manager.h"

namespace {

// Clicks the rows of the language panel and checks the outcome in the scene (positions, check
// marks, sprites), in the saved preferences and in the panel's own fields. Open comes first in the
// tests that use the panel, since it builds the scene and records the slots that ExpectSlots
// compares with. Values the panel should find at its start go into store_ before Open. Writing to
// store_ directly bypasses the tracking in prefs_, so Saved shows only what went through prefs_
// and was followed by a Save.
constexpr std::array<const char*, 4> kRows = {"English", "Spanish", "German", "Portuguese"};
const char* const kSelected = "lang_row_on.png";
const char* const kUnselected = "lang_row.png";

class LanguagePanelTest : public LocalizationTest {
 protected:
  // Builds the scene, notes the rows' scene slots, then runs the first frame.
  void Open() {
    Boot();
    // The slots must be read between Boot and the first frame, because with a stored number the
    // rows have already changed places once that frame has run.
    for (size_t i = 0; i < kRows.size(); ++i) slots_[i] = Row(static_cast<int>(i)).transform().localPosition();
    Frame();
  }

  // The index into kRows is also the number stored as "LanguageNumber". A missing row throws in At
  // and fails the test.
  engine::GameObject& Row(int i) { return At(std::string("Canvas/LanguagePanel/") + kRows[static_cast<size_t>(i)]); }
  LanguageManager& Panel() { return *At("Canvas/LanguagePanel").GetComponent<LanguageManager>(); }
  void Choose(int i) { Row(i).GetComponent<engine::Button>()->Click(); }
  // The source the click sound plays on. Tests stop it before a choice, so that isPlaying
  // afterwards can only come from that choice.
  engine::AudioSource& InterfaceSource() { return *SoundManager::instance->ListOfSources[1]; }

  // Row i sits in the scene slot of row slotOf[i].
  void ExpectSlots(std::array<int, 4> slotOf) {
    for (int i = 0; i < 4; ++i) {
      engine::Vec3 p = Row(i).transform().localPosition();
      engine::Vec3 want = slots_[static_cast<size_t>(slotOf[static_cast<size_t>(i)])];
      // The comparison is exact: a row must have precisely the position recorded for the slot,
      // with no tolerance.
      EXPECT_TRUE(p.x == want.x && p.y == want.y && p.z == want.z) << kRows[static_cast<size_t>(i)] << " is not in slot " << slotOf[static_cast<size_t>(i)];
    }
  }
  // Only row `selected` has its check mark; `looks` gives every row's sprite.
  void ExpectSelected(int selected, std::array<const char*, 4> looks) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Row(i).FindChild("Check")->activeSelf(), i == selected) << kRows[static_cast<size_t>(i)];
      EXPECT_EQ(Row(i).GetComponent<engine::Image>()->sprite->name(), looks[static_cast<size_t>(i)]) << kRows[static_cast<size_t>(i)];
    }
  }
  // A value that was set without a following Save counts as "<not saved>". The variant keeps the
  // types apart, so the number 2 doesn't equal the string "2".
  std::variant<int, std::string> Saved(const std::string& key) {
    auto it = prefs_->saved.find(key);
    return it == prefs_->saved.end() ? std::variant<int, std::string>(std::string("<not saved>")) : it->second;
  }
  using V = std::variant<int, std::string>;

  std::array<engine::Vec3, 4> slots_{};
};

TEST_F(LanguagePanelTest, FreshInstallSelectsEnglishAndStoresItsCode) {
  Open();
  ExpectSlots({0, 1, 2, 3});
  ExpectSelected(0, {kSelected, kUnselected, kUnselected, kUnselected});
  EXPECT_EQ(Saved("Language"), V("en"));
  EXPECT_EQ(Saved("LanguageNumber"), V("<not saved>"));
  EXPECT_EQ(Panel().lastTurnedON, 0);
}

// The host activity's language hint stores a code and no number: the panel ticks the language
// the interface shows and keeps it, with the number in step; a code of no row changes nothing.
TEST_F(LanguagePanelTest, AHostLanguageHintIsTheSelectedRow) {
  store_->SetString("Language", "de");
  Open();
  ExpectSlots({2, 1, 0, 3});
  EXPECT_EQ(Saved("Language"), V("de"));
  EXPECT_EQ(Saved("LanguageNumber"), V(2));
  EXPECT_EQ(Panel().lastTurnedON, 2);
}

// num is the row to click, code the language code expected in the store, and title the header text
// expected after the switch.
struct Choice {
  int num;
  const char* code;
  const char* title;
};

// googletest finds this by argument-dependent lookup and prints the code in its messages instead
// of the raw bytes of the struct.
void PrintTo(const Choice& c, std::ostream* os) { *os << c.code; }

class ChoosingFromEnglish : public LanguagePanelTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(ChoosingFromEnglish, StoresReloadsAndSwapsWithTheTopRow) {
  const Choice& c = GetParam();
  Open();
  InterfaceSource().Stop();
  Choose(c.num);

  EXPECT_TRUE(InterfaceSource().isPlaying());
  EXPECT_EQ(InterfaceSource().clip()->name(), "click.wav");
  EXPECT_EQ(Saved("Language"), V(c.code));
  EXPECT_EQ(Saved("LanguageNumber"), V(c.num));
  // No frame runs after the click, so the labels must be refreshed within the choice itself.
  EXPECT_EQ(TextAt("Canvas/Header/Title"), c.title);
  // The chosen row and the top row trade slots. For num 2 this starts as {2, 1, 2, 3} and the next
  // line makes it {2, 1, 0, 3}: German on top, English in German's old slot.
  std::array<int, 4> slotOf = {c.num, 1, 2, 3};
  slotOf[static_cast<size_t>(c.num)] = 0;
  ExpectSlots(slotOf);
  std::array<const char*, 4> looks = {kUnselected, kUnselected, kUnselected, kUnselected};
  looks[static_cast<size_t>(c.num)] = kSelected;
  ExpectSelected(c.num, looks);
  EXPECT_EQ(Panel().lastTurnedON, c.num);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChoosingFromEnglish,
                         ::testing::Values(Choice{1, "es", "AJUSTES"}, Choice{2, "de", "EINSTELLUNGEN"},
                                           Choice{3, "pt", "CONFIGURAÇÕES"}),
                         [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.code); });

// A kill between two saves would leave the code and the row out of step; one save makes them
// durable together.
TEST_F(LanguagePanelTest, AChoiceSavesTheCodeAndTheRowTogether) {
  Open();
  prefs_->saves.clear();
  Choose(2);
  ASSERT_EQ(prefs_->saves.size(), 1u);
  EXPECT_EQ(prefs_->saves[0], (std::map<std::string, V>{{"Language", V("de")}, {"LanguageNumber", V(2)}}));
}

TEST_F(LanguagePanelTest, ChoosingTheSelectedRowOnlyClicks) {
  Open();
  store_->SetString("Language", "xx");  // would be rewritten if the choice went on
  // Open has already saved "en", so the record is emptied to show only what the click saves.
  prefs_->saved.clear();
  InterfaceSource().Stop();
  Choose(0);
  EXPECT_TRUE(InterfaceSource().isPlaying());
  EXPECT_TRUE(prefs_->saved.empty());
  EXPECT_EQ(store_->GetString("Language", ""), "xx");
  ExpectSlots({0, 1, 2, 3});
  ExpectSelected(0, {kSelected, kUnselected, kUnselected, kUnselected});
}

// Each choice swaps with whichever row is on top, not with English. From {0, 1, 2, 3}, choosing 1
// gives {1, 0, 2, 3} and choosing 2 gives {1, 2, 0, 3}. Choosing 0 then trades slots 1 and 0
// between rows 0 and 2, giving {0, 2, 1, 3}, so the rows don't return to the scene's order.
TEST_F(LanguagePanelTest, TheLastChoiceTakesTheTopSlotAndThePreviousOneItsPlace) {
  Open();
  Choose(1);
  Choose(2);
  ExpectSlots({1, 2, 0, 3});
  ExpectSelected(2, {kUnselected, kUnselected, kSelected, kUnselected});
  EXPECT_EQ(Saved("Language"), V("de"));
  EXPECT_EQ(Saved("LanguageNumber"), V(2));
  Choose(0);
  ExpectSlots({0, 2, 1, 3});
  EXPECT_EQ(Saved("Language"), V("en"));
  EXPECT_EQ(TextAt("Canvas/Labels/Play"), "PLAY");
}

TEST_F(LanguagePanelTest, NextVisitStartsWithTheStoredRowOnTop) {
  // Only the number is stored; the code "de" checked below has to be derived from it.
  store_->SetInt("LanguageNumber", 2);
  Open();
  ExpectSlots({2, 1, 0, 3});
  ExpectSelected(2, {kUnselected, kUnselected, kSelected, kUnselected});  // the others keep the scene's look
  EXPECT_EQ(Saved("Language"), V("de"));
}

class StoredNumberOutOfRange : public LanguagePanelTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoredNumberOutOfRange, SelectsEnglish) {
  store_->SetInt("LanguageNumber", GetParam());
  Open();
  EXPECT_EQ(capture_->Count(engine::LogLevel::Error), 0u);
  ExpectSlots({0, 1, 2, 3});
  ExpectSelected(0, {kSelected, kUnselected, kUnselected, kUnselected});
  EXPECT_EQ(Saved("Language"), V("en"));
  // A choice after the fallback must swap and save just as after a normal start on English.
  Choose(3);
  ExpectSlots({3, 1, 2, 0});
  EXPECT_EQ(Saved("LanguageNumber"), V(3));
}

// Valid numbers are 0 to 3, so -1 and 4 lie just outside. The tests are named by index because '-'
// isn't allowed in a test name: n0 is -1, n1 is 4 and n2 is 99.
INSTANTIATE_TEST_SUITE_P(Numbers, StoredNumberOutOfRange, ::testing::Values(-1, 4, 99),
                         [](const ::testing::TestParamInfo<int>& info) { return "n" + std::to_string(info.index); });

TEST_F(LanguagePanelTest, ANumberWithoutARowChangesNothing) {
  Open();
  // The method is called directly, since no button has this number. It must throw before it
  // changes the fields, slots or looks checked below.
  EXPECT_THROW(Panel().TurnOnOffLanguages(7), std::out_of_range);
  EXPECT_EQ(Panel().numberToSet, 0);
  ExpectSlots({0, 1, 2, 3});
  ExpectSelected(0, {kSelected, kUnselected, kUnselected, kUnselected});
}

// A German file with every kind of input the format has no place for still completes the switch.
TEST_F(LanguagePanelTest, AMalformedFileStillCompletesTheSwitch) {
  // The scratch folder is searched first, so this text hides the shipped German file while the
  // start still uses the shipped English one. It is written before Open, when there is no engine
  // that would need a rescan.
  WriteResource("Languages/local_de",
                "msgstr \"before any key\"\n\n"
                "msgid \"Settings\"\nmsgstr \"ALT\"\n\n"
                "msgid \"\nmsgstr \"\n\n"
                "msgid \"Settings\"\nmsgstr \"EINSTELLUNGEN\"\n\n"
                "msgid \"Play\"\nmsgstr \"\n\n"
                "msgid \"Sound\"\nmsgstr \"TON\"\n");
  Open();
  Choose(2);
  EXPECT_EQ(Saved("LanguageNumber"), V(2));
  EXPECT_EQ(Saved("Language"), V("de"));
  EXPECT_EQ(Panel().lastTurnedON, 2);
  ExpectSelected(2, {kUnselected, kUnselected, kSelected, kUnselected});
  EXPECT_EQ(TextAt("Canvas/Header/Title"), "EINSTELLUNGEN");  // the later entry for the key
  EXPECT_EQ(TextAt("Canvas/Labels/Play"), "Play");            // empty text: the key
  EXPECT_EQ(TextAt("Canvas/Labels/Sound"), "Sound");          // last entry without separator
  EXPECT_EQ(capture_->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
