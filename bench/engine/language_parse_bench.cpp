// The language file parser over hostile shapes inside the size cap: one entry followed by a
// long run of blank lines, or of separator lines with text. Both should grow linearly with
// the number of lines (the time per line stays flat across the sizes).

#include <benchmark/benchmark.h>

#include <string>

#include "localization/language_file.h"

namespace {

void ParseRun(benchmark::State& state, const std::string& line) {
  const auto lines = static_cast<size_t>(state.range(0));
  std::string text = "msgid \"Play\"\nmsgstr \"TOCAR\"\n";
  text.reserve(text.size() + lines * line.size());
  for (size_t i = 0; i < lines; ++i) text += line;
  for (auto _ : state) {
    localization::TextTable table;
    localization::ParseLanguageFile(text, table);
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_BlankLines(benchmark::State& state) { ParseRun(state, "\n"); }
void BM_CommentLines(benchmark::State& state) { ParseRun(state, "# a separator line with text\n"); }

BENCHMARK(BM_BlankLines)->RangeMultiplier(10)->Range(20000, 2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommentLines)->RangeMultiplier(10)->Range(2000, 200000)->Unit(benchmark::kMillisecond);

}  // namespace
