// Deployment settings: the shipped file, overrides, checks that name the bad field, and keys
// that come from the environment and never show.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/application/settings.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Checks how settings are read, merged, validated and described. Field rules are tested by taking
// the shipped JSON, spoiling one thing and passing it to SettingsFromJson; rules about files go
// through LoadSettings with files written to a temporary folder. Env stands in for the process
// environment, so variables set on the machine can't change a result. Nearly all expectations are
// on the text of the SettingsError, since naming the faulty field or file is part of the contract.
// The build must define SHOCKER_ASSETS_DIR as a string.
const fs::path kShipped = fs::path(SHOCKER_ASSETS_DIR) / "settings.json";

// The lambda holds its own copy of the map, so it stays valid after this function returns. A
// missing name gives nullopt and a variable set to nothing gives an empty string, which keeps the
// two cases apart for the tests.
application::Environment Env(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Reads the file anew on each call, so a caller may change its document without touching
// another's.
Json Shipped() { return application::ReadSettingsFile(kShipped); }

// The message of the SettingsError that the document raises; empty when it raises none.
std::string Refusal(const Json& doc, const application::Environment& env = Env({})) {
  try {
    // Only SettingsError is turned into text. An exception of another type passes through and
    // fails the test, which keeps it from counting as a proper refusal.
    application::SettingsFromJson(doc, env);
  } catch (const application::SettingsError& e) {
    return e.what();
  }
  return "";
}

TEST(Settings, TheShippedFileIsValid) {
  application::Settings s = application::LoadSettings(kShipped, std::nullopt, Env({}));
  EXPECT_TRUE(application::IsPackageId(s.packageId));
  EXPECT_EQ(s.MarketPage(), "market://details?id=" + s.packageId);
  EXPECT_TRUE(s.secondNetworkAppKey.empty()) << "no key is shipped";
  EXPECT_TRUE(s.analyticsKey.empty()) << "no key is shipped";
}

TEST(Settings, EachBadFieldIsRefusedWithItsName) {
  struct Case {
    const char* field;  // the name the message must give
    std::function<void(Json&)> spoil;
  };
  // The unit ids miss the accepted form by little: 15 digits before the slash, 11 after it, or a
  // leading space. Other rows cover a wrong type, a missing field, an unknown field such as
  // "baner", and lists that are one entry short. In "com.1example.app" a part starts with a digit.
  // A fault in a list entry is named with its index, a wrong count with the list's name alone.
  const Case cases[] = {
      {"adUnits.banner[1]", [](Json& d) { d["adUnits"]["banner"][1] = "ca-app-pub-123/456"; }},
      {"adUnits.exitNative", [](Json& d) { d["adUnits"]["exitNative"] = "ca-app-pub-000000000000000/0000000000"; }},   // 15 digits
      {"adUnits.appOpenNative", [](Json& d) { d["adUnits"]["appOpenNative"] = "ca-app-pub-0000000000000000/00000000001"; }},
      {"adUnits.rewarded[0]", [](Json& d) { d["adUnits"]["rewarded"][0] = " ca-app-pub-0000000000000000/0000000000"; }},
      {"adUnits.nativeFullScreen", [](Json& d) { d["adUnits"]["nativeFullScreen"].erase(0); }},  // 5 of 6
      {"adUnits.nativeTiles", [](Json& d) { d["adUnits"]["nativeTiles"] = "ca-app-pub-0000000000000000/0000000000"; }},
      {"adUnits.appOpen", [](Json& d) { d["adUnits"].erase("appOpen"); }},
      {"adUnits.baner", [](Json& d) { d["adUnits"]["baner"] = Json::array(); }},
      {"storePage", [](Json& d) { d["storePage"] = "ftp://play.google.com/store/apps/details?id=x"; }},
      {"developerPage", [](Json& d) { d["developerPage"] = "javascript:alert(1)"; }},
      {"privacyPolicy", [](Json& d) { d["privacyPolicy"] = "https://"; }},
      {"crossPromo[2]", [](Json& d) { d["crossPromo"][2] = "https://example.com/a b"; }},
      {"crossPromo", [](Json& d) { d["crossPromo"].erase(2); }},
      {"packageId", [](Json& d) { d["packageId"] = "shocker"; }},
      {"packageId", [](Json& d) { d["packageId"] = "com.1example.app"; }},
      {"feedbackEmail", [](Json& d) { d["feedbackEmail"] = "feedback@example.com?subject=x"; }},
      {"analyticsKey", [](Json& d) { d["analyticsKey"] = 12345; }},
      {"secondNetworkAppKey", [](Json& d) { d.erase("secondNetworkAppKey"); }},
      {"colour", [](Json& d) { d["colour"] = "red"; }},
  };
  for (const auto& c : cases) {
    Json doc = Shipped();
    c.spoil(doc);
    std::string message = Refusal(doc);
    // The quotes are part of the search. Without them a message about "crossPromo[2]" would also
    // satisfy the row that expects "crossPromo".
    EXPECT_NE(message.find(std::string("\"") + c.field + "\""), std::string::npos) << c.field << ": " << message;
  }
}

TEST(Settings, AllowedAddressSchemes) {
  // The web and market schemes need two slashes, while mailto takes just a colon.
  for (const char* ok : {"http://example.com", "https://example.com/x?y=1", "market://details?id=a.b", "mailto:a@b.c"}) {
    EXPECT_TRUE(application::IsAllowedAddress(ok)) << ok;
  }
  // The scheme is matched in lower case only, so "HTTP:" fails. One slash is too few, and a bare
  // "mailto:" fails because nothing follows it.
  for (const char* bad : {"", "example.com", "file:///etc/passwd", "HTTP://example.com", "https:/example.com", "mailto:",
                          "market:details", "intent://x"}) {
    EXPECT_FALSE(application::IsAllowedAddress(bad)) << bad;
  }
}

TEST(Settings, KeysComeFromTheEnvironmentAndNeverShow) {
  const std::string fileKey = "file-key-0123456789abcdef";
  const std::string envKey = "env-key-fedcba9876543210";
  Json doc = Shipped();
  // Both fields get the same file key, so a single search further down finds it whichever field
  // let it out.
  doc["secondNetworkAppKey"] = fileKey;
  doc["analyticsKey"] = fileKey;

  // Only one of the two variables is set: that field takes the environment's key and the other
  // keeps the one from the document.
  application::Settings s = application::SettingsFromJson(doc, Env({{"SHOCKER_IRONSOURCE_APP_KEY", envKey}}));
  EXPECT_EQ(s.secondNetworkAppKey.Reveal(), envKey);
  EXPECT_EQ(s.analyticsKey.Reveal(), fileKey);
  s = application::SettingsFromJson(doc, Env({{"SHOCKER_ANALYTICS_KEY", envKey}, {"SHOCKER_IRONSOURCE_APP_KEY", ""}}));
  EXPECT_EQ(s.analyticsKey.Reveal(), envKey);
  EXPECT_EQ(s.secondNetworkAppKey.Reveal(), fileKey) << "an empty variable does not count";

  // At this point one key came from the environment and the other from the file, so both sources
  // are covered by the searches below.
  const std::string description = s.Describe();
  EXPECT_EQ(description.find(fileKey), std::string::npos) << description;
  EXPECT_EQ(description.find(envKey), std::string::npos) << description;
  EXPECT_NE(description.find("analyticsKey: (hidden), from the environment variable SHOCKER_ANALYTICS_KEY"), std::string::npos)
      << description;
  // Ordinary fields still appear in full. This guards against hiding the keys by leaving
  // everything out.
  EXPECT_NE(description.find("adUnits.banner: " + s.adUnits.banner[0] + ", " + s.adUnits.banner[1]), std::string::npos);

  // A refused key is named, never quoted.
  doc["analyticsKey"] = fileKey + "\n";
  // The newline makes the key unacceptable. The search below is for the key without it, so a
  // message that quoted the value with the newline escaped would be caught as well.
  std::string message = Refusal(doc);
  EXPECT_NE(message.find("\"analyticsKey\""), std::string::npos) << message;
  EXPECT_EQ(message.find(fileKey), std::string::npos) << message;
  // The document itself is good here, so the message has to blame the variable and not the file's
  // field. The tab plays the part of the newline above.
  message = Refusal(Shipped(), Env({{"SHOCKER_ANALYTICS_KEY", envKey + "\t"}}));
  EXPECT_NE(message.find("SHOCKER_ANALYTICS_KEY"), std::string::npos) << message;
  EXPECT_EQ(message.find(envKey), std::string::npos) << message;
}

class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the folders of different tests in one run apart.
    dir_ = fs::temp_directory_path() / ("shocker_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Returns the full path, which the tests both pass to LoadSettings and expect to find in its
  // messages. The stream is closed before the return.
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p;
  }
  fs::path dir_;
};

TEST_F(SettingsFiles, OverridesMergeOverTheDefaults) {
  fs::path overrides = Write("mine.json", R"({"packageId": "org.example.other",
      "adUnits": {"exitNative": "ca-app-pub-1111111111111111/2222222222"}})");
  // Loaded without overrides as the yardstick, so the test doesn't depend on the values that are
  // shipped. The override sets exitNative alone, and banner in the same adUnits object must
  // survive: the merge goes into nested objects and doesn't replace them whole.
  application::Settings base = application::LoadSettings(kShipped, std::nullopt, Env({}));
  application::Settings s = application::LoadSettings(kShipped, overrides, Env({}));
  EXPECT_EQ(s.packageId, "org.example.other");
  EXPECT_EQ(s.adUnits.exitNative, "ca-app-pub-1111111111111111/2222222222");
  EXPECT_EQ(s.adUnits.banner, base.adUnits.banner) << "fields the overrides leave out keep their defaults";
  EXPECT_EQ(s.storePage, base.storePage);
}

TEST_F(SettingsFiles, UnusableFilesAreRefusedByName) {
  fs::path broken = Write("broken.json", "{\"packageId\": ");
  fs::path list = Write("list.json", "[]");
  // Good JSON of the right shape with bad values. Both entries are wrong, and the expected message
  // names the first, index 0.
  fs::path spoiled = Write("spoiled.json", R"({"adUnits": {"banner": ["x", "y"]}})");
  struct Case {
    std::optional<fs::path> overrides;
    std::string expected;
  };
  const Case cases[] = {
      {dir_ / "absent.json", "cannot read the settings file " + (dir_ / "absent.json").string()},
      {broken, "the settings file " + broken.string() + " is not valid JSON"},
      {list, "the settings file " + list.string() + " must hold a JSON object"},
      {spoiled, "bad setting \"adUnits.banner[0]\": \"x\" is not a unit id"},
  };
  for (const auto& c : cases) {
    try {
      application::LoadSettings(kShipped, c.overrides, Env({}));
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test at
      // the first.
      ADD_FAILURE() << "accepted " << c.overrides->string();
    } catch (const application::SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

// Settings files made to break the start: each is refused with one short message that names
// the file (and the field, when one is at fault), before it can hang or exhaust the process.
TEST_F(SettingsFiles, HostileFilesAreRefusedBrieflyByName) {
  // A parser that calls itself for each level could run out of stack on 100000 of them, so the
  // depth limit has to act during reading and not on the finished document.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  fs::path nested = Write("nested.json", "{\"packageId\": " + deep + "}");
  fs::path deepObject = Write("deep_object.json", [] {
    std::string t;
    for (int i = 0; i < 100000; ++i) t += "{\"a\": ";
    t += "1";
    return t + std::string(100000, '}');
  }());
  // 512u << 10 is 524288 bytes, half the size limit of 1048576. The file therefore gets past the
  // size check, and it is the field check that must refuse it. The long value below works the same
  // way.
  fs::path hugeKey = Write("huge_key.json", "{\"" + std::string(512u << 10, 'k') + "\": 1}");
  fs::path hugeValue = Write("huge_value.json", "{\"storePage\": \"" + std::string(512u << 10, 'p') + "\"}");
  fs::path big = Write("big.json", "");
  // 1048576 + 1 bytes, one more than allowed, to test the limit at its edge. resize_file fills the
  // length with zero bytes, so nothing has to be written.
  fs::resize_file(big, (1u << 20) + 1);
  fs::path fifo = dir_ / "fifo.json";
  // Opening a pipe for reading blocks until someone writes to it, and nobody does here. The kind
  // of file must be checked before it is opened, or the test would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::path badUnit = Write("bad_unit.json", R"({"adUnits": {"exitNative": "ca-app-pub-1"}})");
  struct Case {
    fs::path overrides;
    std::vector<std::string> expected;  // every part must be in the message
  };
  // /dev/zero never reaches an end, so reading until the end would not finish. It, the pipe and
  // the folder must all be turned away for not being regular files, before any content counts.
  const Case cases[] = {
      {"/dev/zero", {"/dev/zero", "not a regular file"}},
      {fifo, {fifo.string(), "not a regular file"}},
      {dir_, {dir_.string(), "not a regular file"}},
      {big, {big.string(), "larger than the limit of 1048576 bytes"}},
      {nested, {nested.string(), "nested deeper than"}},
      {deepObject, {deepObject.string(), "nested deeper than"}},
      {hugeKey, {hugeKey.string(), "unknown field", "bytes"}},
      {hugeValue, {hugeValue.string(), "\"storePage\"", "is not an http"}},
      {badUnit, {badUnit.string(), "\"adUnits.exitNative\"", "is not a unit id"}},
  };
  for (const auto& c : cases) {
    try {
      application::LoadSettings(kShipped, c.overrides, Env({}));
      ADD_FAILURE() << "accepted " << c.overrides;
    } catch (const application::SettingsError& e) {
      const std::string message = e.what();
      for (const std::string& part : c.expected) EXPECT_NE(message.find(part), std::string::npos) << message.substr(0, 600);
      // A message that quoted the half-megabyte key or value in full would break this bound, so
      // long text has to be shortened. The output of a failing check is cut to 600 characters for
      // the same reason.
      EXPECT_LT(message.size(), 1000u) << message.substr(0, 600);
    }
  }
}

// A field the overrides leave alone is blamed on the defaults file.
TEST_F(SettingsFiles, ABadDefaultFieldNamesTheDefaultsFile) {
  Json defaults = Shipped();
  defaults["feedbackEmail"] = "nobody";
  fs::path file = Write("defaults.json", defaults.dump());
  fs::path overrides = Write("mine.json", R"({"packageId": "org.example.other"})");
  try {
    application::LoadSettings(file, overrides, Env({}));
    ADD_FAILURE() << "accepted";
  } catch (const application::SettingsError& e) {
    // Compares the whole message, so the overrides file can't be mentioned anywhere in it. The
    // overrides are valid and say nothing about feedbackEmail, which leaves the defaults file as
    // the only source of the bad value.
    EXPECT_EQ(std::string(e.what()), "the settings file " + file.string() +
                                         ": bad setting \"feedbackEmail\": \"nobody\" is not a mail address");
  }
}

// A file that is not JSON is refused at the line and column where it stops being JSON, and the
// message quotes none of its text: the words there may be a key.
TEST_F(SettingsFiles, ParseErrorsNameTheFileLineAndColumnAndNeverTheText) {
  struct Case {
    const char* name;
    std::string text;
    std::string where;   // "line L, column C"
    std::string secret;  // text of the file that must not show
  };
  const Case cases[] = {
      {"unterminated_key.json", "{\"secondNetworkAppKey\": \"k3y-v4lue", "line 1, column 35", "k3y-v4lue"},
      {"key_over_lines.json", "{\n  \"packageId\": \"com.example.app\",\n  \"analyticsKey\": \"s3cr3t-4nalyt1cs\n}\n",
       "line 3, column 36", "s3cr3t"},
      {"unterminated_name.json", "{\"s3cr3tname", "line 1, column 13", "s3cr3t"},
      {"bad_literal.json", "{\n \"analyticsKey\": tru3s3cr3t }", "line 2, column 21", "s3cr3t"},
      {"after_text.json", "{\"analyticsKey\": \"\xc3\xa9s3cr3t\" x}", "line 1, column 28", "s3cr3t"},
      {"huge_number.json", "{\"analyticsKey\": 1e99999}", "line 1, column 24", "99999"},
      {"stray_comma.json", "{\"adUnits\": [1,\n  2,, 3]}", "line 2, column 5", "adUnits"},
      {"too_deep.json", "{\"analyticsKey\":\n  " + std::string(300, '[') + "\"s3cr3t\"" + std::string(300, ']') + "}",
       "line 2, column 202", "s3cr3t"},
  };
  for (const Case& c : cases) {
    const fs::path file = Write(c.name, c.text);
    // As the overrides and as the defaults alike.
    for (bool asDefaults : {false, true}) {
      try {
        if (asDefaults) application::LoadSettings(file, std::nullopt, Env({}));
        else application::LoadSettings(kShipped, file, Env({}));
        ADD_FAILURE() << "accepted " << c.name;
      } catch (const application::SettingsError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("the settings file " + file.string() + " is ", 0), 0u) << message;
        EXPECT_NE(message.find(" at " + c.where), std::string::npos) << message;
        EXPECT_EQ(message.find(c.secret, file.string().size()), std::string::npos) << message;
        EXPECT_EQ(message.find("last read"), std::string::npos) << message;
      }
    }
  }
}

}  // namespace
