// What one frame costs per live thing in it: components updating, sequences resuming,
// tweens stepping; and what a scene of a thousand objects costs to build from its file
// and to tear down again.
//
// Frame benchmarks time Engine::RunFrame at 60 frames a second and report items per
// second, so "per_item" (the inverse) is the cost of one component, sequence or tween.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kCount = 1000;

// ---------------------------------------------------------------- components

// Moves its object in local space and bounces inside a box, so positions stay bounded.
class BenchMover : public engine::Component {
 public:
  engine::Vec3 velocity{1.0f, 0.5f, 0.0f};

  void Update() override {
    engine::Transform& t = transform();
    engine::Vec3 p = t.localPosition() + velocity * time().deltaTime();
    if (p.x > 50 || p.x < -50) velocity.x = -velocity.x;
    if (p.y > 50 || p.y < -50) velocity.y = -velocity.y;
    t.SetLocalPosition(p);
  }

  static void Register(engine::ClassBuilder<BenchMover>& c) { c.field("velocity", &BenchMover::velocity); }
};
ENGINE_REGISTER(BenchMover);

// The same motion in world space: every read and write walks up the parent chain.
class BenchWorldMover : public engine::Component {
 public:
  engine::Vec3 velocity{1.0f, 0.5f, 0.0f};

  void Update() override {
    engine::Transform& t = transform();
    engine::Vec3 p = t.position() + velocity * time().deltaTime();
    if (p.x > 50 || p.x < -50) velocity.x = -velocity.x;
    if (p.y > 50 || p.y < -50) velocity.y = -velocity.y;
    t.SetPosition(p);
  }

  static void Register(engine::ClassBuilder<BenchWorldMover>& c) { c.field("velocity", &BenchWorldMover::velocity); }
};
ENGINE_REGISTER(BenchWorldMover);

// No Update of its own: what the frame loop costs for a component that does nothing.
class BenchIdle : public engine::Component {
 public:
  static void Register(engine::ClassBuilder<BenchIdle>&) {}
};
ENGINE_REGISTER(BenchIdle);

// Runs one endless sequence from Start; `mode` picks its wait.
class BenchWaiter : public engine::Component {
 public:
  enum Mode { kNextFrame = 0, kWaitZero = 1, kWaitLong = 2 };
  int mode = kNextFrame;
  int64_t ticks = 0;

  void Start() override { StartSequence(Loop(), "Loop"); }

  engine::Sequence Loop() {
    for (;;) {
      ++ticks;
      if (mode == kNextFrame) {
        co_await engine::NextFrame();
      } else if (mode == kWaitZero) {
        co_await engine::Wait(0.0);
      } else {
        co_await engine::Wait(1e9);
      }
    }
  }

  static void Register(engine::ClassBuilder<BenchWaiter>& c) { c.field("mode", &BenchWaiter::mode); }
};
ENGINE_REGISTER(BenchWaiter);

// Keeps one value tween running: a new one starts whenever the last one completes.
class BenchValueTween : public engine::Component {
 public:
  float duration = 10;
  float value = 0;
  int64_t steps = 0;
  int64_t completed = 0;

  void Start() override { Begin(); }

  void Begin() {
    tweens()
        .Value(0, 1, duration, engine::Ref<engine::Object>(this))
        .SetEase(engine::Ease::EaseInOutQuad)
        .SetOnUpdate([this](float v) {
          value = v;
          ++steps;
        })
        .SetOnComplete([this] {
          ++completed;
          Begin();
        });
  }

  static void Register(engine::ClassBuilder<BenchValueTween>& c) { c.field("duration", &BenchValueTween::duration); }
};
ENGINE_REGISTER(BenchValueTween);

// Points at another object of its scene, so building the scene resolves one path per object.
class BenchLinked : public engine::Component {
 public:
  engine::Ref<engine::GameObject> next;
  float speed = 0;

  static void Register(engine::ClassBuilder<BenchLinked>& c) {
    c.field("next", &BenchLinked::next);
    c.field("speed", &BenchLinked::speed);
  }
};
ENGINE_REGISTER(BenchLinked);

// ---------------------------------------------------------------- set-up helpers

// Objects either all at the top level, or in trees three deep: a root, 9 branches, 10
// leaves on each branch (100 objects a tree). Every object carries one component.
enum class Layout { Flat, Nested };

constexpr int kBranches = 9;
constexpr int kLeaves = 10;
constexpr int kTreeSize = 1 + kBranches + kBranches * kLeaves;

Layout LayoutArg(int64_t arg) { return arg == 0 ? Layout::Flat : Layout::Nested; }
const char* LayoutName(Layout layout) { return layout == Layout::Flat ? "flat" : "nested"; }

// Builds `count` objects (a whole number of trees when nested) and gives each a T.
template <class T>
std::vector<T*> BuildObjects(engine::Engine& engine, int count, Layout layout) {
  std::vector<T*> out;
  out.reserve(static_cast<size_t>(count));
  auto make = [&](const std::string& name, engine::GameObject* parent) -> engine::GameObject& {
    engine::GameObject& o = engine.CreateObject(name, parent);
    out.push_back(o.AddComponent<T>());
    return o;
  };
  if (layout == Layout::Flat) {
    for (int i = 0; i < count; ++i) make("Item" + std::to_string(i), nullptr);
    return out;
  }
  for (int t = 0; t < count / kTreeSize; ++t) {
    engine::GameObject& root = make("Tree" + std::to_string(t), nullptr);
    for (int b = 0; b < kBranches; ++b) {
      engine::GameObject& branch = make("Branch" + std::to_string(b), &root);
      for (int l = 0; l < kLeaves; ++l) make("Leaf" + std::to_string(l), &branch);
    }
  }
  return out;
}

// An engine that keeps what it logs, so a benchmark that went wrong says so.
struct BenchEngine {
  explicit BenchEngine(std::vector<std::filesystem::path> folders = {}) {
    log.AddSink(capture);
    engine::EngineOptions options;
    options.assetFolders = std::move(folders);
    options.seed = 1;
    options.log = &log;
    engine = std::make_unique<engine::Engine>(std::move(options));
  }

  bool Clean() const { return capture->Count(engine::LogLevel::Error) == 0; }

  engine::Logger log;
  std::shared_ptr<engine::LogCapture> capture = std::make_shared<engine::LogCapture>();
  std::unique_ptr<engine::Engine> engine;
};

// A fresh folder with a "scenes" subfolder, removed with everything in it.
class SceneFolder {
 public:
  SceneFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      root_ = std::filesystem::temp_directory_path() /
              ("shocker-frame-bench-" + std::to_string(getpid()) + "-" + std::to_string(random()));
      if (std::filesystem::create_directory(root_)) {
        std::filesystem::create_directory(root_ / "scenes");
        return;
      }
    }
    throw std::runtime_error("cannot make a temp folder");
  }
  ~SceneFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  SceneFolder(const SceneFolder&) = delete;
  SceneFolder& operator=(const SceneFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }

  void Write(const std::string& scene, const std::string& text) const {
    std::ofstream out(root_ / "scenes" / (scene + ".json"));
    out << text;
    if (!out) throw std::runtime_error("cannot write scene " + scene);
  }

 private:
  std::filesystem::path root_;
};

// One object of a generated scene file, with either a mover or a link to `linkPath`.
void WriteObject(std::string& out, const std::string& name, size_t index, const std::string* linkPath,
                 const std::string& children) {
  out += "{\"name\":\"" + name + "\",\"position\":[" + std::to_string(index % 97) + "," +
         std::to_string(index % 13) + ",0],\"components\":[";
  if (linkPath) {
    out += "{\"class\":\"BenchLinked\",\"fields\":{\"next\":\"" + *linkPath + "\",\"speed\":1.5}}";
  } else {
    out += "{\"class\":\"BenchMover\",\"fields\":{\"velocity\":[1,0.5,0]}}";
  }
  out += "]";
  if (!children.empty()) out += ",\"children\":[" + children + "]";
  out += "}";
}

// A scene file of `count` objects laid out like BuildObjects. With links, every object
// refers to the next one of the file by its path (the last to the first).
std::string SceneText(int count, Layout layout, bool links) {
  std::vector<std::string> paths;
  if (layout == Layout::Flat) {
    for (int i = 0; i < count; ++i) paths.push_back("Item" + std::to_string(i));
  } else {
    for (int t = 0; t < count / kTreeSize; ++t) {
      const std::string tree = "Tree" + std::to_string(t);
      paths.push_back(tree);
      for (int b = 0; b < kBranches; ++b) {
        const std::string branch = tree + "/Branch" + std::to_string(b);
        paths.push_back(branch);
        for (int l = 0; l < kLeaves; ++l) paths.push_back(branch + "/Leaf" + std::to_string(l));
      }
    }
  }
  // Indices follow the paths: depth first, as the file lists the objects.
  auto link = [&](size_t index) -> const std::string* {
    return links ? &paths[(index + 1) % paths.size()] : nullptr;
  };

  std::string out = "{\"objects\":[\n";
  size_t index = 0;
  if (layout == Layout::Flat) {
    for (int i = 0; i < count; ++i, ++index) {
      if (i > 0) out += ",\n";
      WriteObject(out, "Item" + std::to_string(i), index, link(index), "");
    }
  } else {
    for (int t = 0; t < count / kTreeSize; ++t) {
      const size_t treeIndex = index++;
      std::string branches;
      for (int b = 0; b < kBranches; ++b) {
        const size_t branchIndex = index++;
        std::string leaves;
        for (int l = 0; l < kLeaves; ++l, ++index) {
          if (l > 0) leaves += ",";
          WriteObject(leaves, "Leaf" + std::to_string(l), index, link(index), "");
        }
        if (b > 0) branches += ",";
        WriteObject(branches, "Branch" + std::to_string(b), branchIndex, link(branchIndex), leaves);
      }
      if (t > 0) out += ",\n";
      WriteObject(out, "Tree" + std::to_string(t), treeIndex, link(treeIndex), branches);
    }
  }
  out += "\n]}\n";
  return out;
}

std::string SceneName(int count, Layout layout, bool links) {
  return std::string("Bench_") + LayoutName(layout) + "_" + std::to_string(count) + (links ? "_links" : "");
}

void ReportPerItem(benchmark::State& state, int64_t itemsPerIteration) {
  state.SetItemsProcessed(state.iterations() * itemsPerIteration);
  // Seconds per item: the inverse of the item rate.
  state.counters["per_item"] = benchmark::Counter(static_cast<double>(itemsPerIteration),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------- components updating

template <class T>
void RunUpdateFrames(benchmark::State& state, bool reorderEachFrame) {
  const Layout layout = LayoutArg(state.range(0));
  BenchEngine b;
  engine::Engine& engine = *b.engine;
  const auto components = BuildObjects<T>(engine, kCount, layout);
  engine.RunFrame(kFrame);  // Start runs here, so the timed frames only update
  for (auto _ : state) {
    if (reorderEachFrame) engine.roots().front()->SetAsLastSibling();
    engine.RunFrame(kFrame);
  }
  if (!b.Clean()) state.SkipWithError("the engine logged errors");
  benchmark::DoNotOptimize(components.front()->transform().localPosition());
  state.SetLabel(LayoutName(layout));
  ReportPerItem(state, static_cast<int64_t>(components.size()));
}

// 1,000 components moving their objects in local space.
void BM_ComponentUpdate(benchmark::State& state) { RunUpdateFrames<BenchMover>(state, false); }
BENCHMARK(BM_ComponentUpdate)->ArgName("nested")->Arg(0)->Arg(1);

// The same in world space: each Update walks the parent chain twice.
void BM_ComponentUpdateWorld(benchmark::State& state) { RunUpdateFrames<BenchWorldMover>(state, false); }
BENCHMARK(BM_ComponentUpdateWorld)->ArgName("nested")->Arg(0)->Arg(1);

// 1,000 components with nothing to do: the frame loop's own cost per component.
void BM_ComponentIdle(benchmark::State& state) { RunUpdateFrames<BenchIdle>(state, false); }
BENCHMARK(BM_ComponentIdle)->ArgName("nested")->Arg(0)->Arg(1);

// A sibling moved every frame, so the hierarchy order is walked again every frame.
void BM_ComponentUpdateReorder(benchmark::State& state) { RunUpdateFrames<BenchMover>(state, true); }
BENCHMARK(BM_ComponentUpdateReorder)->ArgName("nested")->Arg(0)->Arg(1);

// ---------------------------------------------------------------- sequences

void RunSequenceFrames(benchmark::State& state, int mode) {
  BenchEngine b;
  engine::Engine& engine = *b.engine;
  auto waiters = BuildObjects<BenchWaiter>(engine, kCount, Layout::Flat);
  for (BenchWaiter* w : waiters) w->mode = mode;
  engine.RunFrame(kFrame);  // Start starts every sequence
  const int64_t before = waiters.front()->ticks;
  for (auto _ : state) engine.RunFrame(kFrame);
  const int64_t resumed = waiters.front()->ticks - before;
  const int64_t expected = mode == BenchWaiter::kWaitLong ? 0 : static_cast<int64_t>(state.iterations());
  if (!b.Clean() || resumed != expected || engine.scheduler().Count() != waiters.size()) {
    state.SkipWithError("the sequences did not resume once a frame");
  }
  ReportPerItem(state, kCount);
}

// 1,000 sequences each resumed every frame after `co_await NextFrame()`.
void BM_SequencesNextFrame(benchmark::State& state) { RunSequenceFrames(state, BenchWaiter::kNextFrame); }
BENCHMARK(BM_SequencesNextFrame);

// The same after `co_await Wait(0.0)`.
void BM_SequencesWaitZero(benchmark::State& state) { RunSequenceFrames(state, BenchWaiter::kWaitZero); }
BENCHMARK(BM_SequencesWaitZero);

// 1,000 sequences waiting and never due: what checking them costs each frame.
void BM_SequencesWaitingNotDue(benchmark::State& state) { RunSequenceFrames(state, BenchWaiter::kWaitLong); }
BENCHMARK(BM_SequencesWaitingNotDue);

// ---------------------------------------------------------------- tweens

// 1,000 value tweens with step callbacks, each replaced by a new one when it completes.
// Durations are spread over a second so completions (and re-creations) spread over frames.
void BM_ValueTweens(benchmark::State& state) {
  BenchEngine b;
  engine::Engine& engine = *b.engine;
  auto owners = BuildObjects<BenchValueTween>(engine, kCount, Layout::Flat);
  for (size_t i = 0; i < owners.size(); ++i) owners[i]->duration = 10.0f + static_cast<float>(i % 60) / 60.0f;
  engine.RunFrame(kFrame);  // Start makes the first tweens; they take their first step here
  int64_t completed = 0;
  for (auto _ : state) engine.RunFrame(kFrame);
  for (BenchValueTween* o : owners) completed += o->completed;
  if (!b.Clean() || engine.tweens().Count() != owners.size()) state.SkipWithError("the tween count drifted");
  state.counters["recreated"] = static_cast<double>(completed);
  ReportPerItem(state, kCount);
}
BENCHMARK(BM_ValueTweens);

// Moves an object back and forth for ever, one position tween at a time.
void PingPong(engine::Tweener& tweens, engine::GameObject& object, float duration, bool out) {
  const engine::Vec3 far{10.0f, 5.0f, 0.0f};
  const engine::Vec3 home{0.0f, 0.0f, 0.0f};
  tweens.Move(engine::Ref<engine::GameObject>(object), out ? far : home, duration)
      .SetEase(engine::Ease::EaseInOutQuad)
      .SetOnComplete([&tweens, &object, duration, out] { PingPong(tweens, object, duration, !out); });
}

// 1,000 position tweens on 1,000 objects (flat, or nested three deep).
void BM_PositionTweens(benchmark::State& state) {
  const Layout layout = LayoutArg(state.range(0));
  BenchEngine b;
  engine::Engine& engine = *b.engine;
  auto objects = BuildObjects<BenchIdle>(engine, kCount, layout);
  for (size_t i = 0; i < objects.size(); ++i) {
    PingPong(engine.tweens(), objects[i]->gameObject(), 10.0f + static_cast<float>(i % 60) / 60.0f, true);
  }
  engine.RunFrame(kFrame);
  for (auto _ : state) engine.RunFrame(kFrame);
  if (!b.Clean() || engine.tweens().Count() != objects.size()) state.SkipWithError("the tween count drifted");
  state.SetLabel(LayoutName(layout));
  ReportPerItem(state, kCount);
}
BENCHMARK(BM_PositionTweens)->ArgName("nested")->Arg(0)->Arg(1);

// ---------------------------------------------------------------- scenes

// Building a scene file into a fresh engine: reading, parsing, creating every object and
// component, assigning fields, resolving paths, and Awake/OnEnable as it goes live.
// Args: object count, nested, links.
void BM_SceneBuild(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Layout layout = LayoutArg(state.range(1));
  const bool links = state.range(2) != 0;
  SceneFolder folder;
  const std::string name = SceneName(count, layout, links);
  folder.Write(name, SceneText(count, layout, links));

  std::optional<BenchEngine> b;
  bool clean = true;
  for (auto _ : state) {
    state.PauseTiming();
    if (b) clean = clean && b->Clean();
    b.reset();  // the last scene's teardown is not part of this measure
    b.emplace(std::vector<std::filesystem::path>{folder.root()});
    state.ResumeTiming();
    b->engine->LoadSceneNow(name);
  }
  if (!clean || !b || !b->Clean()) state.SkipWithError("the scene did not load cleanly");
  if (links && b) {
    // The first object links to the second one the file lists.
    const auto* first = b->engine->roots().front()->GetComponent<BenchLinked>();
    const std::string second = layout == Layout::Flat ? "Item1" : "Tree0/Branch0";
    if (!first || !first->next || first->next->Path() != second) state.SkipWithError("a link went to the wrong object");
  }
  state.SetLabel(name);
  state.SetComplexityN(count);
  ReportPerItem(state, count);
}
BENCHMARK(BM_SceneBuild)
    ->ArgNames({"objects", "nested", "links"})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 1})
    ->Args({4000, 0, 0})
    ->Unit(benchmark::kMillisecond);

// How building grows with the size of a flat scene whose objects refer to each other.
void BM_SceneBuildFlatLinked(benchmark::State& state) { BM_SceneBuild(state); }
BENCHMARK(BM_SceneBuildFlatLinked)
    ->ArgNames({"objects", "nested", "links"})
    ->Args({500, 0, 1})
    ->Args({1000, 0, 1})
    ->Args({2000, 0, 1})
    ->Args({4000, 0, 1})
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// Loading the same scene again in place of itself: the old objects torn down, then the
// new ones built; what a scene change costs apart from its first frame.
void BM_SceneReplace(benchmark::State& state) {
  const Layout layout = LayoutArg(state.range(0));
  SceneFolder folder;
  const std::string name = SceneName(kCount, layout, false);
  folder.Write(name, SceneText(kCount, layout, false));
  BenchEngine b({folder.root()});
  engine::Engine& engine = *b.engine;
  engine.LoadSceneNow(name);
  for (auto _ : state) {
    engine.LoadSceneNow(name);
    engine.CollectGarbage();
  }
  if (!b.Clean() || engine.roots().empty()) state.SkipWithError("the scene did not load cleanly");
  state.SetLabel(name);
  ReportPerItem(state, kCount);
}
BENCHMARK(BM_SceneReplace)->ArgName("nested")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Tearing down a flat scene of N objects for an empty one, with or without a running
// sequence on each object. Args: object count, sequences.
void BM_SceneTeardown(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool sequences = state.range(1) != 0;
  SceneFolder folder;
  folder.Write("BenchEmpty", "{\"objects\": []}\n");
  BenchEngine b({folder.root()});
  engine::Engine& engine = *b.engine;
  for (auto _ : state) {
    state.PauseTiming();
    if (sequences) {
      BuildObjects<BenchWaiter>(engine, count, Layout::Flat);
    } else {
      BuildObjects<BenchIdle>(engine, count, Layout::Flat);
    }
    engine.RunFrame(kFrame);  // Start, which starts the sequences
    state.ResumeTiming();
    engine.LoadSceneNow("BenchEmpty");
    engine.CollectGarbage();
  }
  if (!b.Clean() || !engine.roots().empty() || engine.scheduler().Count() != 0) {
    state.SkipWithError("the scene was not torn down");
  }
  state.SetComplexityN(count);
  ReportPerItem(state, count);
}
BENCHMARK(BM_SceneTeardown)
    ->ArgNames({"objects", "sequences"})
    ->ArgsProduct({{500, 1000, 2000, 4000}, {0}})
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_SceneTeardownWithSequences(benchmark::State& state) { BM_SceneTeardown(state); }
BENCHMARK(BM_SceneTeardownWithSequences)
    ->ArgNames({"objects", "sequences"})
    ->ArgsProduct({{500, 1000, 2000, 4000}, {1}})
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
