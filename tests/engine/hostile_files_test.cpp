// Scene files, prefabs and asset names chosen to break the loader: each is refused with one
// short error, nothing outside the asset folder is reached, and a scene that cannot be loaded
// at run time leaves the running one in place.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine_fixture.h"
#include "platform/engine/input_limits.h"
#include "platform/engine/scene_loader.h"
#include "storage/temp_dir.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using storage_test::WriteFile;

// Reserves the exact final length first, so the larger cases are built without repeated
// reallocation. `Repeat("]}", 3)` gives `]}]}]}`, and an `n` of 0 gives an empty string.
std::string Repeat(const std::string& part, size_t n) {
  std::string out;
  out.reserve(part.size() * n);
  for (size_t i = 0; i < n; ++i) out += part;
  return out;
}

// An object with one probe whose fields are given as JSON text.
std::string Scene(const std::string& fields) {
  // `fields` is spliced in unescaped, so a case can pass deep, huge or out-of-range JSON straight
  // through. Its outermost brace is the sixth nesting level of the file. A label of 150 brackets
  // therefore reaches depth 156, under the 200 that `ParseJson` accepts, and is refused for its
  // type instead of its depth.
  return R"({"objects": [{"name": "Bad", "components": [{"class": "JournalProbe", "fields": )" + fields + "}]}]}";
}

// `children` nested `depth` objects deep.
std::string DeepChildren(size_t depth) {
  // Each repeat opens an object and its child array, and the matching repeat closes both. A
  // `depth` of 2 gives n, n, leaf, so there is one object more than `depth`. With 10000 the
  // brackets reach depth 20003, because the outer object, the outer array and the leaf add three.
  return R"({"objects": [)" + Repeat(R"({"name": "n", "children": [)", depth) + R"({"name": "leaf"})" +
         Repeat("]}", depth) + "]}";
}

// One row of the table below. The same row drives both the direct load and the load at run time.
struct BadScene {
  const char* name;
  // Writes the bad scene to the path it is given. It may also add files to the prefab folder
  // beside `scenes`, as the prefab chain does.
  std::function<void(const fs::path& file)> make;
  const char* error;  // a part of the refusal
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes.
void PrintTo(const BadScene& c, std::ostream* out) { *out << c.name; }

// Each parameter gets its own fixture object, and so its own asset folder. A prefab written by one
// case cannot be seen by another.
class HostileScenes : public EngineTest, public ::testing::WithParamInterface<BadScene> {
 protected:
  void SetUp() override {
    // The good scene that runs while the bad one is tried. Its object name, Keep, is what the test
    // later looks for to prove the scene survived.
    WriteFile(dir_.path() / "scenes" / "Old.json", R"({"objects": [{"name": "Keep", "components": [{"class": "JournalProbe"}]}]})");
    // The child names the file it is in, so expanding it would never end without a check for
    // cycles.
    WriteFile(dir_.path() / "prefabs" / "self.json", R"({"object": {"name": "S", "children": [{"name": "in", "prefab": "self.json"}]}})");
    // A prefab that does exist. If the name with a NUL in it were cut at the NUL, it would match
    // this file and load, so that case proves the whole name is used.
    WriteFile(dir_.path() / "prefabs" / "good.json", R"({"object": {"name": "G"}})");
    WriteFile(outside_.path() / "stolen.json", R"({"object": {"name": "Stolen"}})");
    // The link itself lies inside the prefab folder and only its target lies outside. Checking the
    // name alone would let it through, so the case needs the link to be resolved.
    fs::create_symlink(outside_.path() / "stolen.json", dir_.path() / "prefabs" / "link.json");
    // Runs after the shared files are written and before the engine starts, so the asset folder is
    // complete by then.
    GetParam().make(dir_.path() / "scenes" / "Bad.json");
    StartEngine(dir_.path());
  }

  storage_test::TempDir dir_;
  // A separate temporary folder and not a subfolder of `dir_`, so that the link really leaves the
  // asset folder.
  storage_test::TempDir outside_;
};

TEST_P(HostileScenes, AreRefusedWithOneShortErrorAndTheOldSceneKeepsRunning) {
  const BadScene& c = GetParam();
  // Loaded directly: one SceneError, short, naming the file.
  const fs::path file = dir_.path() / "scenes" / "Bad.json";
  try {
    // Has to throw. `ADD_FAILURE` does not stop the test, so the run-time half below is still
    // checked if the file is accepted.
    LoadSceneFile(eng(), file);
    ADD_FAILURE() << "accepted";
  } catch (const engine::SceneError& e) {
    const std::string message = e.what();
    // The printed message is cut to 500 bytes, because a failure here may mean that a megabyte of
    // input was copied into it.
    EXPECT_THAT(message, HasSubstr("Bad.json")) << message.substr(0, 500);
    EXPECT_THAT(message, HasSubstr(c.error)) << message.substr(0, 500);
    // Several cases carry a key, name or value of 1 << 20 = 1048576 bytes. A message that quoted
    // one whole would be far past this bound.
    EXPECT_LT(message.size(), 1500u) << message.substr(0, 500);
    // Stolen is the object name inside the file outside the asset folder, so seeing it here would
    // mean its content had been read and repeated.
    EXPECT_THAT(message, ::testing::Not(HasSubstr("Stolen")));
  }

  // Loaded at run time over a running scene: the old scene stays and frames go on.
  eng().LoadSceneNow("Old");
  Frames(1);
  // Only asks for the change; the switch is tried at the end of a frame. The first of the two
  // frames meets the refusal and the second shows that the engine still runs.
  eng().scenes().LoadScene("Bad");
  Frames(2);
  EXPECT_EQ(eng().scenes().activeScene(), "Old");
  ASSERT_NE(eng().Find("Keep"), nullptr);
  EXPECT_EQ(eng().Find("Bad"), nullptr);
  const auto errors = TakeErrors();
  // Exactly one error after two frames: the refused load is reported once and not tried again in
  // the next frame.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("Scene \"Bad\" cannot be loaded"));
  EXPECT_LT(errors[0].size(), 1500u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileScenes,
    ::testing::Values(
        BadScene{"ChildrenTenThousandDeep", [](const fs::path& f) { WriteFile(f, DeepChildren(10000)); }, "nested deeper than"},
        BadScene{"ChainOfPrefabsPastTheObjectBound",
                 [](const fs::path& f) {
                   // Each file is shallow; together they nest 120 objects deep.
                   const fs::path prefabs = f.parent_path().parent_path() / "prefabs";
                   for (int i = 0; i < 120; ++i) {
                     WriteFile(prefabs / ("chain" + std::to_string(i) + ".json"),
                           R"({"object": {"name": "c", "children": [{"name": "next", "prefab": "chain)" + std::to_string(i + 1) +
                               R"(.json"}]}})");
                   }
                   WriteFile(prefabs / "chain120.json", R"({"object": {"name": "end"}})");
                   WriteFile(f, R"({"objects": [{"name": "A", "prefab": "chain0.json"}]})");
                 },
                 "objects nest deeper than 100"},
        BadScene{"FieldValueHundredThousandDeep",
                 [](const fs::path& f) { WriteFile(f, Scene(R"({"label": )" + Repeat("[", 100000) + Repeat("]", 100000) + "}")); },
                 "nested deeper than"},
        BadScene{"FieldValueDeepButAllowed",
                 [](const fs::path& f) { WriteFile(f, Scene(R"({"label": )" + Repeat("[", 150) + Repeat("]", 150) + "}")); },
                 "expected a text"},
        BadScene{"HugeUnknownKey", [](const fs::path& f) { WriteFile(f, "{\"" + std::string(1 << 20, 'k') + "\": 1}"); },
                 "unknown key"},
        BadScene{"LongNamesNestedDeep",
                 [](const fs::path& f) {
                   // Each object's path would hold all the names above it.
                   const std::string name(100000, 'n');
                   WriteFile(f, R"({"objects": [)" + Repeat(R"({"name": ")" + name + R"(", "children": [)", 90) + R"({"name": "leaf"})" +
                                Repeat("]}", 90) + "]}");
                 },
                 "an object name is longer than 1024 bytes"},
        BadScene{"HugeFieldName", [](const fs::path& f) { WriteFile(f, Scene("{\"" + std::string(1 << 20, 'f') + "\": 1}")); },
                 "unknown field"},
        BadScene{"HugeWrongValue", [](const fs::path& f) { WriteFile(f, Scene("{\"count\": \"" + std::string(1 << 20, 'v') + "\"}")); },
                 "expected an integer"},
        BadScene{"HugeBadJson", [](const fs::path& f) { WriteFile(f, "{\"" + std::string(1 << 20, 's') + "\x01\"}"); },
                 "not valid JSON"},
        BadScene{"IntegerPastUnsigned64", [](const fs::path& f) { WriteFile(f, Scene(R"({"count": 18446744073709551615})")); },
                 "integer out of range"},
        BadScene{"IntegerPastInt64", [](const fs::path& f) { WriteFile(f, Scene(R"({"count": 9223372036854775808})")); },
                 "integer out of range"},
        BadScene{"IntegerPastInt32", [](const fs::path& f) { WriteFile(f, Scene(R"({"count": 2147483648})")); },
                 "integer out of range"},
        BadScene{"FloatPastFloat", [](const fs::path& f) { WriteFile(f, Scene(R"({"speed": 1e39})")); }, "out of range"},
        BadScene{"NumberPastDouble", [](const fs::path& f) { WriteFile(f, Scene(R"({"count": 1, "speed": -1e999})")); },
                 "field \"speed\": "},
        BadScene{"VectorPastFloat", [](const fs::path& f) { WriteFile(f, Scene(R"({"offset": [0, -1e300, 0]})")); },
                 "out of range"},
        BadScene{"PositionPastFloat",
                 [](const fs::path& f) { WriteFile(f, R"({"objects": [{"name": "P", "position": [1e39, 0]}]})"); }, "out of range"},
        BadScene{"TooLargeFile",
                 [](const fs::path& f) {
                   WriteFile(f, "");
                   fs::resize_file(f, engine::kMaxDataFileBytes + 1);
                 },
                 "larger than the limit"},
        BadScene{"PrefabThatNamesItself",
                 [](const fs::path& f) { WriteFile(f, R"({"objects": [{"name": "A", "prefab": "self.json"}]})"); },
                 "a cycle of prefabs"},
        BadScene{"PrefabByAbsolutePath",
                 [](const fs::path& f) { WriteFile(f, R"({"objects": [{"name": "A", "prefab": "/etc/hostname"}]})"); },
                 "no prefab named \"/etc/hostname\""},
        BadScene{"PrefabClimbingOut",
                 [](const fs::path& f) { WriteFile(f, R"({"objects": [{"name": "A", "prefab": "../../../../etc/hostname"}]})"); },
                 "no prefab named"},
        BadScene{"PrefabWithNul",
                 [](const fs::path& f) { WriteFile(f, R"({"objects": [{"name": "A", "prefab": "good.json\u0000x"}]})"); },
                 "no prefab named"},
        BadScene{"PrefabWithBackslash",
                 [](const fs::path& f) { WriteFile(f, R"({"objects": [{"name": "A", "prefab": "..\\good.json"}]})"); },
                 "no prefab named"},
        BadScene{"PrefabThroughALinkOut",
                 [](const fs::path& f) { WriteFile(f, R"({"objects": [{"name": "A", "prefab": "link.json"}]})"); },
                 "no prefab named \"link.json\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Scene files that are not regular files are refused before anything is read from them.
TEST(SceneFileKinds, OnlyRegularFilesAreRead) {
  storage_test::TempDir dir;
  const fs::path fifo = dir.path() / "pipe.json";
  // Nothing ever opens the other end of this pipe. A plain blocking open for reading would wait
  // for a writer and hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path file;
    const char* error;
  };
  // /dev/zero has no end, so reading until end of file would not return. The missing file has a
  // different error, which keeps "absent" apart from "wrong kind".
  for (const Case& c : {Case{"/dev/zero", "not a regular file"}, Case{fifo, "not a regular file"},
                        Case{dir.path(), "not a regular file"}, Case{dir.path() / "absent.json", "cannot be opened"}}) {
    // The call is wrapped in a lambda because the matcher has to make it itself to catch the
    // exception and look at its type and text.
    EXPECT_THAT([&] { engine::ReadInputFile(c.file); },
                ::testing::ThrowsMessage<engine::InputError>(HasSubstr(c.error)))
        << c.file;
  }
}

TEST(JsonDepth, BracketsInsideStringsDoNotCount) {
  // The escaped quote between the two runs matters. A scan that took it for the end of the string
  // would count the 1000 braces after it and refuse the text.
  EXPECT_NO_THROW(engine::ParseJson("[\"" + Repeat("[", 1000) + "\\\"" + Repeat("{", 1000) + "\"]"));
  EXPECT_NO_THROW(engine::ParseJson(Repeat("[", 200) + Repeat("]", 200)));
  // The limit is exact: 200 levels pass on the line above and 201 fail here. The next line shows
  // that nested objects are held to it as arrays are.
  EXPECT_THROW(engine::ParseJson(Repeat("[", 201) + Repeat("]", 201)), engine::InputError);
  EXPECT_THROW(engine::ParseJson(Repeat("{\"a\":", 201) + "1" + Repeat("}", 201)), engine::InputError);
}

TEST(Excerpts, AreShortAndNeverSplitACharacter) {
  // The two-byte character takes bytes 199 and 200, counting from 0, so a plain cut after 200
  // bytes would keep its first half. The excerpt has to stop at 199 instead. The whole text is 199
  // + 2 + 1000 = 1201 bytes, the size the excerpt must state.
  const std::string text = std::string(199, 'a') + "\xC3\xA9" + std::string(1000, 'b');
  const std::string cut = engine::Excerpt(text);
  EXPECT_EQ(cut.substr(0, 199), std::string(199, 'a'));
  EXPECT_EQ(cut.substr(199, 3), "...") << "the two-byte character is left out whole";
  EXPECT_THAT(cut, HasSubstr(std::to_string(text.size()) + " bytes"));
  EXPECT_EQ(engine::Excerpt("short"), "short");
}

}  // namespace
}  // namespace enginetest
