// The language file format: well-formed files and what each kind of malformed file yields.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "localization/language_file.h"

// Bytes allocated on this thread, for the test that the parser's work grows with its input
// only (a count of bytes, so it cannot depend on the machine's speed).
namespace {
thread_local size_t allocatedBytes = 0;
// Out of line, so that the compiler does not take a free of what operator new returned for a
// mismatch.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace

// Every plain form, so that what one form allocates another may free (a sanitizer's own forms
// would take a free of theirs for a mismatch).
void* operator new(size_t size) {
  allocatedBytes += size;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  allocatedBytes += size;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

using Table = std::map<std::string, std::string>;

// Feeds short texts held in memory to ParseLanguageFile and compares the whole resulting table, so
// an extra entry fails a case just as a missing one does. Most of the format is pinned by a list
// of cases, each with a text and its expected table. The name of a case becomes part of the test
// name, so it must be unique and use only letters, digits and underscores. Two further tests cover
// a table that already holds entries and the check on file names.
struct ParseCase {
  const char* name;
  std::string text;
  Table expected;
};

// Starts from an empty table, as the parser itself doesn't clear the one it is given. The result
// is copied into a std::map to be compared with the expected tables.
Table Parse(const std::string& text) {
  localization::TextTable table;
  localization::ParseLanguageFile(text, table);
  return Table(table.begin(), table.end());
}

// Both entries are closed by their blank line, so a case can put text before or after them without
// touching an unfinished entry.
const std::string kTwoEntries = "msgid \"Play\"\nmsgstr \"TOCAR\"\n\nmsgid \"Back\"\nmsgstr \"ATRÁS\"\n\n";

// Keeps the multi-line text of a case out of the test output.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParserTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserTable, YieldsItsTable) { EXPECT_EQ(Parse(GetParam().text), GetParam().expected) << GetParam().name; }

// In three_separators the text of "Play" goes from "TOCAR" to "" and then to "\n". A "\r\n" pair
// must count as one line end, otherwise every line would be followed by a blank one that acts as a
// separator. Lines before the first key leave no entry at all, while a bare key prefix gives an
// entry with an empty key. Such a line has nothing after its prefix, so dropping the closing
// character must not reach back into the prefix.
INSTANTIATE_TEST_SUITE_P(
    Files, ParserTable,
    ::testing::Values(
        ParseCase{"well_formed", kTwoEntries, {{"Play", "TOCAR"}, {"Back", "ATRÁS"}}},
        ParseCase{"crlf_line_ends", "msgid \"Play\"\r\nmsgstr \"TOCAR\"\r\n\r\nmsgid \"Back\"\r\nmsgstr \"B\"\r\n\r\n",
                  {{"Play", "TOCAR"}, {"Back", "B"}}},
        ParseCase{"cr_line_ends", "msgid \"Play\"\rmsgstr \"TOCAR\"\r\rmsgid \"Back\"\rmsgstr \"B\"\r\r",
                  {{"Play", "TOCAR"}, {"Back", "B"}}},
        ParseCase{"empty_file", "", {}},
        // The pair is stored when its separator is read.
        ParseCase{"last_entry_without_separator", "msgid \"Play\"\nmsgstr \"TOCAR\"\n\nmsgid \"Back\"\nmsgstr \"B\"\n",
                  {{"Play", "TOCAR"}}},
        ParseCase{"last_entry_without_line_end", "msgid \"Play\"\nmsgstr \"TOCAR\"", {}},
        // A second separator replaces the entry's text with itself, the next ones are appended.
        ParseCase{"two_separators", "msgid \"Play\"\nmsgstr \"TOCAR\"\n\n\nmsgid \"Back\"\nmsgstr \"B\"\n\n",
                  {{"Play", ""}, {"Back", "B"}}},
        ParseCase{"three_separators", "msgid \"Play\"\nmsgstr \"TOCAR\"\n\n\n\n", {{"Play", "\n"}}},
        ParseCase{"separator_lines_with_text", "msgid \"Play\"\nmsgstr \"TOCAR\"\n\n# one\n# two\n",
                  {{"Play", "# one\n# two"}}},
        // A text line after a finished entry, then a separator, is appended to that entry.
        ParseCase{"stray_text_after_entry", "msgid \"Play\"\nmsgstr \"TOCAR\"\n\nmsgstr \"more\"\n\n",
                  {{"Play", "more\n"}}},
        ParseCase{"run_of_key_lines", "msgid \"First\"\nmsgid \"Second\"\nmsgstr \"TEXT\"\n\n", {{"Second", "TEXT"}}},
        ParseCase{"file_ends_in_key_run", "msgid \"Play\"\nmsgstr \"TOCAR\"\n\nmsgid \"A\"\nmsgid \"B\"\n",
                  {{"Play", "TOCAR"}}},
        ParseCase{"key_without_text", "msgid \"A\"\n\nmsgid \"B\"\nmsgstr \"b\"\n\n", {{"A", ""}, {"B", "b"}}},
        ParseCase{"second_text_line_wins", "msgid \"Play\"\nmsgstr \"one\"\nmsgstr \"two\"\n\n", {{"Play", "two"}}},
        ParseCase{"no_unescaping", "msgid \"Say\"\nmsgstr \"say \\\"hi\\\" \\n\"\n\n", {{"Say", "say \\\"hi\\\" \\n"}}},
        // The last character is dropped whatever it is; prefixes are case-sensitive, no blanks before.
        ParseCase{"no_closing_quote", "msgid \"Play\nmsgstr \"TOCAR\n\n", {{"Pla", "TOCA"}}},
        ParseCase{"upper_case_prefix", "msgid \"Play\"\nMSGSTR \"x\"\n\n", {{"Play", "MSGSTR \"x\""}}},
        ParseCase{"blank_before_prefix", "msgid \"Play\"\n msgstr \"y\"\n\n", {{"Play", " msgstr \"y\""}}},
        // Input the format has no place for.
        ParseCase{"text_before_first_key", "msgstr \"orphan\"\n\n" + kTwoEntries, {{"Play", "TOCAR"}, {"Back", "ATRÁS"}}},
        ParseCase{"header_before_first_key", "# Spanish\n\n\n" + kTwoEntries, {{"Play", "TOCAR"}, {"Back", "ATRÁS"}}},
        ParseCase{"byte_order_mark", "\xEF\xBB\xBF" + kTwoEntries, {{"Play", "TOCAR"}, {"Back", "ATRÁS"}}},
        ParseCase{"only_lines_without_keys", "msgstr \"x\"\n\n\n", {}},
        ParseCase{"repeated_key_last_wins", kTwoEntries + "msgid \"Play\"\nmsgstr \"JUGAR\"\n\n",
                  {{"Play", "JUGAR"}, {"Back", "ATRÁS"}}},
        ParseCase{"lines_that_are_only_prefixes", "msgid \"\nmsgstr \"\n\nmsgid \"Back\"\nmsgstr \"\n\n",
                  {{"", ""}, {"Back", ""}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Long runs of separator lines (inside the file size cap) cost their length, not its square:
// the text each run builds is handed to the table once.
TEST(ParserTest, LongRunsOfSeparatorsCostTheirLengthOnly) {
  constexpr size_t kLines = 100000;
  struct Run {
    const char* name;
    std::string text;
    std::string expected;  // the first entry's text
  };
  std::string comments;
  for (size_t i = 0; i < kLines; ++i) comments += "#\n";
  const Run runs[] = {
      {"blank lines", "msgid \"Play\"\nmsgstr \"TOCAR\"\n" + std::string(kLines, '\n'), std::string(kLines - 2, '\n')},
      {"text lines", "msgid \"Play\"\nmsgstr \"TOCAR\"\n\n" + comments,
       comments.substr(0, comments.size() - 1)},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    localization::TextTable table;
    const size_t before = allocatedBytes;
    localization::ParseLanguageFile(run.text, table);
    const size_t used = allocatedBytes - before;
    EXPECT_LT(used, 16 * run.text.size()) << "bytes allocated for a file of " << run.text.size();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->second, run.expected);
  }
}

// Entries the file doesn't mention stay and repeated ones are overwritten. A caller that wants one
// language only must therefore pass an empty table.
TEST(ParserTest, AddsToWhatTheTableHolds) {
  localization::TextTable table{{"Old", "kept"}, {"Play", "old"}};
  localization::ParseLanguageFile(kTwoEntries, table);
  EXPECT_EQ(Table(table.begin(), table.end()), (Table{{"Old", "kept"}, {"Play", "TOCAR"}, {"Back", "ATRÁS"}}));
}

// The whole name has to match, including case. A right prefix isn't enough: "local_fr" has the
// usual form but is refused, and so are a trailing blank, a path inside the name and a folder in
// front of it.
TEST(ParserTest, OnlyTheExactShippedNamesAreLanguageFiles) {
  for (const char* name : {"local_en", "local_es", "local_de", "local_pt"}) {
    EXPECT_TRUE(localization::IsShippedLanguageFile(name)) << name;
  }
  for (const char* name : {"local_", "local_EN", "de", "local_de ", "local_../x", "local_a/b", "local_fr", "Languages/local_en"}) {
    EXPECT_FALSE(localization::IsShippedLanguageFile(name)) << name;
  }
}

}  // namespace
