// A driver script through the fixture scene: a person's click on a language row, as the
// automation driver reports it.

#include <sstream>

#include "driver/driver.h"
#include "support/script_lines.h"
#include "localization_fixture.h"

namespace {

using Json = nlohmann::json;

// Feeds a script to the automation driver on the booted fixture scene and checks its JSON replies.
// Run boots the scene, executes the script and returns one parsed line per command, keeping the
// exit status in status_. The test then picks replies by their position in the script, so adding
// or removing a command shifts the indexes after it.
class LanguageDriverTest : public LocalizationTest {
 protected:
  std::vector<Json> Run(const std::string& script) {
    Boot();
    std::ostringstream out;
    driver::Driver d({*engine_, *capture_, *prefs_, store_.get()}, out);
    ScriptLines r = RunDriverScript(d, out, script);
    status_ = r.status;
    return r.lines;
  }
  int status_ = -1;
};

TEST_F(LanguageDriverTest, ClickingARowSwitchesTheScreenToThatLanguage) {
  auto lines = Run(
      "click Canvas/Header\n"  // nothing to press there; the frame lays the screen out
      "frames 2\n"
      "obj Canvas/Labels/Play\n"
      "obj Canvas/LanguagePanel/English\n"
      "click Canvas/LanguagePanel/Spanish\n"
      "frames 1\n"
      "obj Canvas/Header/Title\n"
      "obj Canvas/LanguagePanel/Spanish\n"
      "obj Canvas/LanguagePanel/Spanish/Check\n"
      "obj Canvas/LanguagePanel/English/Check\n"
      "prefs get Language text\n"
      "prefs get LanguageNumber int\n"
      "call TextManager.GetText \"Play\"\n"
      "call TextManager.SetLanguage \"local_../es\"\n"
      "obj Canvas/Labels/Play\n");
  // Fifteen commands give fifteen replies, counted from 0; the assertion stops the test before a
  // missing one is indexed.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(lines[2]["components"]["Text"]["text"], "PLAY");
  // The place of the English row before the click. The chosen Spanish row must move into it.
  const Json topSlot = lines[3]["position"];
  EXPECT_EQ(lines[6]["components"]["Text"]["text"], "AJUSTES");
  EXPECT_EQ(lines[7]["position"], topSlot);
  EXPECT_EQ(lines[7]["components"]["Image"]["sprite"], "lang_row_on.png");
  EXPECT_EQ(lines[8]["activeSelf"], true);
  EXPECT_EQ(lines[9]["activeSelf"], false);
  EXPECT_EQ(lines[10]["value"], "es");
  EXPECT_EQ(lines[11]["value"], 1);
  EXPECT_EQ(lines[12]["value"], "TOCAR");
  // The call is reported as ok although the name fits no language file; its effect shows only in
  // the next reply.
  EXPECT_EQ(lines[13]["ok"], true);
  EXPECT_EQ(lines[14]["components"]["Text"]["text"], "PLAY");  // not a language file: English
}

}  // namespace
