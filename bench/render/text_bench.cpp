// Laying out texts of growing length: the work should grow with the length and no more, and
// a text from outside the code (a language file) stays within a frame's worth however long.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/log.h"
#include "platform/render/text.h"

namespace {

std::string Words(size_t length) {
  std::string text(length, 'w');
  for (size_t i = 6; i < text.size(); i += 7) text[i] = ' ';
  return text;
}

// Each run lays out a text it has not seen (one character changes), then lets the cache go.
void Layout(benchmark::State& state, int wrap) {
  engine::Logger log;
  engine::TextRenderer text(log);
  std::string s = Words(static_cast<size_t>(state.range(0)));
  char mark = 'a';
  for (auto _ : state) {
    s[0] = mark = mark == 'z' ? 'a' : static_cast<char>(mark + 1);
    benchmark::DoNotOptimize(text.Layout(s, 30, false, wrap, 1));
    state.PauseTiming();
    for (int i = 0; i < 200; ++i) text.EndFrame();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_LayoutOneLine(benchmark::State& state) { Layout(state, 0); }
void BM_LayoutWrapped(benchmark::State& state) { Layout(state, 480); }

BENCHMARK(BM_LayoutOneLine)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutWrapped)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMillisecond);

void BM_FitSize(benchmark::State& state) {
  engine::Logger log;
  engine::TextRenderer text(log);
  const std::string s = Words(static_cast<size_t>(state.range(0)));
  int height = 0;
  for (auto _ : state) {
    height = 100 + (height + 1) % 100000;  // a new box each time, so nothing comes from the cache
    benchmark::DoNotOptimize(text.FitSize(s, 60, 12, false, 480, height));
  }
}
BENCHMARK(BM_FitSize)->Arg(20)->Arg(200)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
