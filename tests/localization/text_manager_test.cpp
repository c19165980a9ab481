// The text manager: lookups, loading with its fallback and its guard on file names, the
// refresh of labels, and the one persistent manager.

#include <algorithm>

#include "localization/tx_loc.h"
#include "localization_fixture.h"

namespace {

using TM = TextManager;

// A label made in code: a Text showing `shown` and a tx_LOC with `key`, under `parent`.
engine::GameObject& MakeLabel(engine::Engine& e, const std::string& name, const std::string& key,
                              engine::GameObject* parent = nullptr) {
  engine::GameObject& o = e.CreateObject(name, parent);
  o.SetActive(false);
  o.AddComponent<engine::Text>()->text = "placeholder";
  o.AddComponent<tx_LOC>()->STRING = key;
  o.SetActive(true);
  return o;
}

std::string ShownText(engine::GameObject& o) { return o.GetComponent<engine::Text>()->text; }

TEST_F(LocalizationTest, GetTextGivesTheTextOrTheKey) {
  engine::Engine& e = MakeEngine();
  EXPECT_EQ(TM::GetText("Play"), "Play");  // nothing loaded yet
  EXPECT_EQ(TM::GetText(std::nullopt), std::nullopt);

  WriteResource("Languages/local_en", "msgid \"Play\"\nmsgstr \"PLAY\"\n\nmsgid \"Blank\"\nmsgstr \"\"\n\n");
  ASSERT_TRUE(TM::LoadLanguage(e, "local_en"));
  EXPECT_EQ(TM::GetText("Play"), "PLAY");
  EXPECT_EQ(TM::GetText("Blank"), "Blank");  // an empty text shows the key
  EXPECT_EQ(TM::GetText("Missing"), "Missing");
  EXPECT_EQ(TM::GetText("play"), "play");  // keys are case-sensitive
  EXPECT_EQ(TM::GetText(std::nullopt), std::nullopt);
}

TEST_F(LocalizationTest, LoadLanguageReportsAndLogsWhatItFound) {
  engine::Engine& e = MakeEngine();
  EXPECT_TRUE(TM::LoadLanguage(e, "local_de"));
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Log, "Languages/local_de"));
  EXPECT_EQ(TM::GetText("Play"), "ABSPIELEN");

  // An unknown name is a missing file: false, and the table keeps its texts.
  EXPECT_FALSE(TM::LoadLanguage(e, "local_fr"));
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Log, "Languages/local_fr"));
  EXPECT_EQ(TM::GetText("Play"), "ABSPIELEN");

  // No name at all clears the table.
  EXPECT_FALSE(TM::LoadLanguage(e, std::nullopt));
  EXPECT_FALSE(TM::textTable.has_value());
  EXPECT_EQ(TM::GetText("Play"), "Play");
}

TEST_F(LocalizationTest, EachLoadStartsFromAnEmptyTable) {
  engine::Engine& e = MakeEngine();
  ASSERT_TRUE(TM::LoadLanguage(e, "local_de"));
  EXPECT_EQ(TM::GetText("Back"), "ZURÜCK");
  WriteResource("Languages/local_es", "msgid \"Play\"\nmsgstr \"TOCAR\"\n\n");
  ASSERT_TRUE(TM::LoadLanguage(e, "local_es"));
  EXPECT_EQ(TM::GetText("Play"), "TOCAR");
  EXPECT_EQ(TM::GetText("Back"), "Back");  // nothing of the German file is left
}

TEST_F(LocalizationTest, SetLanguageFallsBackToEnglish) {
  engine::Engine& e = MakeEngine();
  TM::SetLanguage(e, "local_pt");
  EXPECT_EQ(TM::GetText("Play"), "JOGAR");
  TM::SetLanguage(e, "local_fr");
  EXPECT_EQ(TM::GetText("Play"), "PLAY");
  EXPECT_EQ(services_->requested, (std::vector<std::string>{"Languages/local_pt", "Languages/local_en"}));
}

TEST_F(LocalizationTest, WithoutEnglishAFailedSwitchKeepsTheTable) {
  engine::Engine& e = MakeEngine(/*shippedAssets=*/false);
  TM::SetLanguage(e, "local_de");  // neither file exists
  EXPECT_FALSE(TM::textTable.has_value());
  EXPECT_EQ(TM::GetText("Play"), "Play");

  WriteResource("Languages/local_de", "msgid \"Play\"\nmsgstr \"ABSPIELEN\"\n\n");
  TM::SetLanguage(e, "local_de");
  TM::SetLanguage(e, "local_pt");  // missing, and so is English
  EXPECT_EQ(TM::GetText("Play"), "ABSPIELEN");
}

// The stored "Language" may come from the host activity unchecked; only the four shipped
// names ever reach the text resources, whatever files exist under other names.
struct StoredCode {
  const char* code;
  const char* play;
  const char* requested;
};

void PrintTo(const StoredCode& c, std::ostream* os) { *os << '"' << c.code << '"'; }

class StoredLanguageCode : public LocalizationTest, public ::testing::WithParamInterface<StoredCode> {};

TEST_P(StoredLanguageCode, LoadsOnlyAShippedFile) {
  const std::string leak = "msgid \"Play\"\nmsgstr \"LEAKED\"\n\n";
  WriteResource("Languages/local_xx", leak);
  WriteResource("Languages/local_a/b", leak);
  WriteResource("Languages/local_../x", leak);
  WriteResource("secret", leak);
  store_->SetString("Language", GetParam().code);

  engine::Engine& e = MakeEngine();
  e.CreateObject("Texts").AddComponent<TextManager>();
  Frame();  // the manager's first frame loads the stored language

  EXPECT_EQ(TM::GetText("Play"), GetParam().play);
  EXPECT_EQ(services_->requested, std::vector<std::string>{GetParam().requested});
}

INSTANTIATE_TEST_SUITE_P(Codes, StoredLanguageCode,
                         ::testing::Values(StoredCode{"de", "ABSPIELEN", "Languages/local_de"},
                                           StoredCode{"pt", "JOGAR", "Languages/local_pt"},
                                           StoredCode{"../x", "PLAY", "Languages/local_en"},
                                           StoredCode{"a/b", "PLAY", "Languages/local_en"},
                                           StoredCode{"/../../secret", "PLAY", "Languages/local_en"},
                                           StoredCode{"", "PLAY", "Languages/local_en"},
                                           StoredCode{"EN", "PLAY", "Languages/local_en"},
                                           StoredCode{"xx", "PLAY", "Languages/local_en"},
                                           StoredCode{"de ", "PLAY", "Languages/local_en"}),
                         [](const ::testing::TestParamInfo<StoredCode>& info) { return "case" + std::to_string(info.index); });

TEST_F(LocalizationTest, LabelsShowTheirKeyBeforeTheFirstLoad) {
  engine::Engine& e = MakeEngine();
  engine::GameObject& label = MakeLabel(e, "Label", "Play");
  EXPECT_EQ(ShownText(label), "Play");
}

TEST_F(LocalizationTest, SwitchingRefreshesShownLabelsAtOnceAndHiddenOnesWhenShown) {
  Boot();
  Frame();
  ASSERT_EQ(TextAt("Canvas/Header/Title"), "SETTINGS");
  engine::GameObject& loose = MakeLabel(*engine_, "Loose", "Sound");  // top level: no parent to re-show
  EXPECT_EQ(ShownText(loose), "SOUND");

  TM::SetLanguage(*engine_, "local_de");
  EXPECT_EQ(TextAt("Canvas/Header/Title"), "EINSTELLUNGEN");  // no frame needed
  EXPECT_EQ(TextAt("Canvas/Labels/Play"), "ABSPIELEN");
  EXPECT_EQ(TextAt("Canvas/LanguagePanel/Title"), "SPRACHE");
  EXPECT_EQ(ShownText(loose), "TON");
  EXPECT_TRUE(At("Canvas/Labels").activeSelf());  // re-shown, not left hidden

  TM::SetLanguage(*engine_, "local_es");
  EXPECT_EQ(TextAt("Canvas/Header/Title"), "AJUSTES");
  EXPECT_EQ(TextAt("Canvas/Labels/TapToShock"), "TOCA PARA DAR UNA DESCARGA");
  EXPECT_EQ(ShownText(loose), "SONIDO");

  // The hidden panel's label was never enabled: it keeps its scene text until it is shown.
  EXPECT_EQ(TextAt("Canvas/Hidden/Back"), "Back");
  At("Canvas/Hidden").SetActive(true);
  EXPECT_EQ(TextAt("Canvas/Hidden/Back"), "ATRÁS");
  At("Canvas/Hidden").SetActive(false);
  TM::SetLanguage(*engine_, "local_pt");
  EXPECT_EQ(TextAt("Canvas/Hidden/Back"), "ATRÁS");
  At("Canvas/Hidden").SetActive(true);
  EXPECT_EQ(TextAt("Canvas/Hidden/Back"), "VOLTAR");
}

TEST_F(LocalizationTest, GetInstanceCreatesOnePersistentManager) {
  engine::Engine& e = MakeEngine();
  TextManager& first = TM::GetInstance(e);
  EXPECT_EQ(first.gameObject().name(), "_LNG");
  EXPECT_EQ(first.gameObject().parent(), nullptr);
  EXPECT_TRUE(first.gameObject().persistent());
  EXPECT_EQ(TM::Instance1.get(), &first);
  EXPECT_EQ(&TM::GetInstance(e), &first);
  EXPECT_EQ(e.FindAll("_LNG").size(), 1u);

  // Gone: the next call makes a new one.
  e.Destroy(first.gameObject());
  TextManager& second = TM::GetInstance(e);
  EXPECT_NE(TM::Instance1.get(), nullptr);
  EXPECT_EQ(TM::Instance1.get(), &second);
  EXPECT_EQ(e.FindAll("_LNG").size(), 1u);
}

TEST_F(LocalizationTest, LoadingWithoutAManagerCreatesOne) {
  engine::Engine& e = MakeEngine();
  ASSERT_FALSE(TM::Instance1);
  TM::SetLanguage(e, "local_es");
  ASSERT_TRUE(TM::Instance1);
  EXPECT_EQ(TM::Instance1->gameObject().name(), "_LNG");
}

TEST_F(LocalizationTest, ALaterManagerDestroysItsOwnObject) {
  Boot();
  Frame(2);
  engine::Ref<TextManager> first = TM::Instance1;
  ASSERT_TRUE(first);
  engine::Ref<engine::GameObject> extra = engine_->CreateObject("Extra");
  extra->AddComponent<TextManager>();
  EXPECT_FALSE(extra);
  EXPECT_EQ(TM::Instance1, first);

  // The scene's own manager comes again with the scene and goes at once; the first stays and
  // does not load a second time.
  engine_->LoadSceneNow("LanguageFixture");
  Frame(2);
  EXPECT_TRUE(first);
  EXPECT_EQ(TM::Instance1, first);
  EXPECT_EQ(engine_->FindAll("_LNG").size(), 1u);
  auto logs = capture_->Entries();
  EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](const engine::LogEntry& l) { return l.text == "Languages/local_en"; }), 1);
  EXPECT_EQ(TextAt("Canvas/Header/Title"), "SETTINGS");  // the new scene's labels read the kept table
}

}  // namespace

namespace {

// A language file comes from outside the code: an over-long text is cut, at a character
// boundary, with a warning that names its key; the others are untouched.
TEST_F(LocalizationTest, AnOverLongTextIsCutWithAWarningNamingItsKey) {
  engine::Engine& e = MakeEngine();
  std::string huge;
  while (huge.size() < 100000) huge += "Zap ü ";  // two-byte characters land on every cut position
  WriteResource("Languages/local_en", "msgid \"Play\"\nmsgstr \"PLAY\"\n\nmsgid \"Huge\"\nmsgstr \"" + huge + "\"\n\n");
  capture_->Take();
  ASSERT_TRUE(TM::LoadLanguage(e, "local_en"));
  const std::string cut = *TM::GetText("Huge");
  EXPECT_LE(cut.size(), engine::kMaxTextBytes);
  EXPECT_GE(cut.size(), engine::kMaxTextBytes - 1);
  EXPECT_EQ(huge.compare(0, cut.size(), cut), 0);
  EXPECT_NE(static_cast<unsigned char>(huge[cut.size()]) & 0xC0, 0x80) << "cut inside a character";
  EXPECT_EQ(TM::GetText("Play"), "PLAY");
  std::vector<std::string> warnings;
  for (const auto& entry : capture_->Take()) {
    if (entry.level == engine::LogLevel::Warning) warnings.push_back(entry.text);
  }
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"Huge\""), std::string::npos) << warnings[0];
}

}  // namespace
