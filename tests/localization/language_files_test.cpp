// The shipped language files: well formed, the same keys in all four, and a text for every key
// that a shipped scene or prefab gives a localized label.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "localization/language_file.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Reads the shipped language files and the scene and prefab JSON straight from disk, without an
// engine. The first test looks at the raw lines, because the parser accepts much that a
// well-formed file must not contain. The others run each file through ParseLanguageFile into a
// fresh table and compare keys or texts. The keys that labels need come from a recursive walk over
// the JSON, which also notes where each key was found, so that a failure can name the scene or
// prefab.
const fs::path kAssets = SHOCKER_ASSETS_DIR;

// Binary mode keeps any '\r' for the line-end check. A file that can't be opened gives an empty
// string, not an error, so callers must notice emptiness themselves.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every key a tx_LOC is given in a scene or prefab file: in the component itself, and in
// prefab-instance overrides ("overrides": {"Path": {"fields": {"tx_LOC": {"STRING": ...}}}}).
void CollectKeys(const Json& node, const std::string& where, std::map<std::string, std::string>& keys) {
  if (node.is_object()) {
    if (node.value("class", "") == "tx_LOC") {
      const Json* key = node.contains("fields") && node["fields"].contains("STRING") ? &node["fields"]["STRING"] : nullptr;
      // emplace keeps the first place found for a key; later uses of the same key don't change it.
      if (key && key->is_string()) keys.emplace(key->get<std::string>(), where);
      else ADD_FAILURE() << where << ": a tx_LOC without a text key";
    }
    if (node.contains("overrides") && node["overrides"].is_object()) {
      for (const auto& [path, o] : node["overrides"].items()) {
        if (o.is_object() && o.contains("fields") && o["fields"].contains("tx_LOC")) {
          const Json& f = o["fields"]["tx_LOC"];
          // An override may set other fields of the component only, so a missing STRING is no
          // failure here, unlike above.
          if (f.contains("STRING") && f["STRING"].is_string()) keys.emplace(f["STRING"].get<std::string>(), where);
        }
      }
    }
    for (const auto& [name, child] : node.items()) CollectKeys(child, where, keys);
  } else if (node.is_array()) {
    for (const Json& child : node) CollectKeys(child, where, keys);
  }
}

// Maps each key to the file name shown in failure messages. Only files directly in the two folders
// are read, not those in subfolders, and JSON that doesn't parse throws and so fails the test.
std::map<std::string, std::string> KeysOfShippedScenes() {
  std::map<std::string, std::string> keys;
  for (const char* folder : {"scenes", "prefabs"}) {
    for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
      if (entry.path().extension() != ".json") continue;
      CollectKeys(Json::parse(ReadFile(entry.path())), entry.path().filename().string(), keys);
    }
  }
  keys.emplace("Play", "the unlocked tiles of the model lists");  // written into labels by code
  return keys;
}

fs::path LanguageFile(std::string_view name) { return kAssets / "Resources" / "Languages" / std::string(name); }

TEST(LanguageFilesTest, EveryFileIsWellFormed) {
  for (std::string_view name : localization::kLanguageFiles) {
    const std::string text = ReadFile(LanguageFile(name));
    ASSERT_FALSE(text.empty()) << name;
    std::vector<std::string> lines;
    std::stringstream in(text);
    // getline yields no extra line after the final '\n': a single entry ending in "\n\n" gives 3
    // lines, but only 2 if its blank line is missing.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(text.find('\r'), std::string::npos) << name;
    // This must be an ASSERT: the loop below reads lines i + 1 and i + 2 without a bounds check.
    ASSERT_EQ(lines.size() % 3, 0u) << name << ": entries are three lines, the last one an empty separator";
    std::set<std::string> keys;
    for (size_t i = 0; i < lines.size(); i += 3) {
      const std::string& key = lines[i];
      const std::string& value = lines[i + 1];
      // The prefix has 7 characters and the closing quote makes 8, so more than 8 means a key that
      // isn't empty. For msgstr the same sum is 8 + 1 = 9.
      EXPECT_TRUE(key.starts_with("msgid \"") && key.size() > 8 && key.ends_with("\"")) << name << ":" << i + 1;
      EXPECT_TRUE(value.starts_with("msgstr \"") && value.size() > 9 && value.ends_with("\"")) << name << ":" << i + 2;
      EXPECT_EQ(lines[i + 2], "") << name << ":" << i + 3;
      EXPECT_TRUE(keys.insert(key).second) << name << ": " << key << " twice";
    }
  }
}

TEST(LanguageFilesTest, AllFilesHaveTheSameKeys) {
  std::map<std::string_view, std::set<std::string>> keysOf;
  for (std::string_view name : localization::kLanguageFiles) {
    localization::TextTable table;
    localization::ParseLanguageFile(ReadFile(LanguageFile(name)), table);
    for (const auto& [key, text] : table) keysOf[name].insert(key);
  }
  for (std::string_view name : localization::kLanguageFiles) {
    // A file that couldn't be read has an empty set here and differs from English.
    EXPECT_EQ(keysOf[name], keysOf["local_en"]) << name;
  }
}

TEST(LanguageFilesTest, EveryLabelKeyOfTheShippedScenesHasATextInEveryLanguage) {
  const auto keys = KeysOfShippedScenes();
  // The walk must see the labels the fixture scene and the language panel are known to have.
  ASSERT_TRUE(keys.count("Settings") && keys.count("TapToShock") && keys.count("Portuguese") && keys.count("Language"));
  for (std::string_view name : localization::kLanguageFiles) {
    localization::TextTable table;
    localization::ParseLanguageFile(ReadFile(LanguageFile(name)), table);
    for (const auto& [key, where] : keys) {
      auto it = table.find(key);
      // The parser also stores entries with an empty text, so finding the key isn't enough.
      EXPECT_TRUE(it != table.end() && !it->second.empty()) << name << " has no text for \"" << key << "\" (" << where << ")";
    }
  }
}

TEST(LanguageFilesTest, TheWordForPlay) {
  const std::map<std::string_view, std::string> play = {
      {"local_en", "PLAY"}, {"local_es", "TOCAR"}, {"local_de", "ABSPIELEN"}, {"local_pt", "JOGAR"}};
  for (const auto& [name, word] : play) {
    localization::TextTable table;
    localization::ParseLanguageFile(ReadFile(LanguageFile(name)), table);
    // operator[] adds an empty text for a missing key, which then fails the comparison instead of
    // throwing.
    EXPECT_EQ(table["Play"], word) << name;
  }
}

}  // namespace
