// The log with its sinks, and the queue that hands work from other threads to the main one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A captured entry is matched on its level and its whole text. "on" is therefore not found,
// although it is the beginning of "one".
TEST(Log, CaptureKeepsEveryLevelInOrderUntilTaken) {
  engine::Logger log;
  auto capture = std::make_shared<engine::LogCapture>();
  log.AddSink(capture);
  log.Log("one");
  log.Warning("two");
  log.Error("three");
  log.Error("four");

  EXPECT_TRUE(capture->Contains(engine::LogLevel::Warning, "two"));
  EXPECT_FALSE(capture->Contains(engine::LogLevel::Error, "two")) << "the level must match too";
  EXPECT_FALSE(capture->Contains(engine::LogLevel::Log, "on")) << "the whole text is matched";
  EXPECT_EQ(capture->Count(engine::LogLevel::Error), 2u);
  EXPECT_EQ(capture->Count(engine::LogLevel::Log), 1u);

  // Hands over the entries and empties the capture, so a later check starts from nothing.
  // `Entries` reads without taking.
  std::vector<engine::LogEntry> taken = capture->Take();
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].level, engine::LogLevel::Log);
  EXPECT_EQ(taken[1].level, engine::LogLevel::Warning);
  EXPECT_EQ(taken[2].level, engine::LogLevel::Error);
  EXPECT_EQ(taken[3].text, "four");
  EXPECT_THAT(capture->Entries(), IsEmpty());

  // The sink is removed by the same shared pointer it was added with. The test's own copy keeps
  // the capture alive, so it can still be read afterwards.
  log.RemoveSink(capture);
  log.Error("unheard");
  EXPECT_THAT(capture->Entries(), IsEmpty());
}

// Two separate captures are added, so the line has to reach the second sink as well as the first.
TEST(Log, EverySinkHearsEveryLine) {
  engine::Logger log;
  auto a = std::make_shared<engine::LogCapture>();
  auto b = std::make_shared<engine::LogCapture>();
  log.AddSink(a);
  log.AddSink(b);
  log.Warning("both");
  EXPECT_TRUE(a->Contains(engine::LogLevel::Warning, "both"));
  EXPECT_TRUE(b->Contains(engine::LogLevel::Warning, "both"));
}

TEST(Log, FileSinkAppendsOneLinePerEntryWithItsLevel) {
  // The process id and a random number keep runs at the same time apart. The sink appends, so a
  // file shared with another run would spoil the exact comparison at the end.
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("shocker-engine-log-" + std::to_string(getpid()) + "-" +
                                std::to_string(std::random_device{}()) + ".txt");
  {
    // The inner block ends the life of the logger and the sink, which closes the file before a
    // second sink opens it.
    engine::Logger log;
    auto sink = std::make_shared<engine::FileSink>(file);
    ASSERT_TRUE(sink->IsOpen());
    log.AddSink(sink);
    log.Log("started");
    log.Error("broke");
  }
  {
    engine::FileSink again(file);  // a second run adds to the same file
    again.Write(engine::LogLevel::Warning, "again");
  }
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // Removed before the comparison, when the text is already in memory.
  std::filesystem::remove(file);
  EXPECT_EQ(text.str(), "log: started\nerror: broke\nwarning: again\n");
}

// The file stops at its cap: the full one becomes the older file (replacing the one before)
// and a new one starts, so that a long run or many runs cannot fill the disk; no line is split.
TEST(Log, FileSinkRotatesAtItsCapKeepingOneOlderFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("shocker-engine-logs-" + std::to_string(getpid()) + "-" +
                                                    std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path file = dir / "log.txt";
  auto read = [](const fs::path& f) {
    std::ifstream in(f);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  constexpr std::uintmax_t kCap = 100;
  {
    engine::FileSink sink(file, kCap);
    for (int i = 0; i < 5; ++i) sink.Write(engine::LogLevel::Log, std::string(14, 'x'));  // 20 bytes a line
    EXPECT_FALSE(fs::exists(engine::FileSink::OlderFile(file))) << "exactly at the cap: no rotation yet";
  }
  {
    engine::FileSink sink(file, kCap);  // a later run counts what the file holds
    sink.Write(engine::LogLevel::Error, "next");
  }
  EXPECT_EQ(fs::file_size(engine::FileSink::OlderFile(file)), kCap);
  EXPECT_EQ(read(file), "error: next\n");
  {
    engine::FileSink sink(file, kCap);
    for (int i = 0; i < 100; ++i) sink.Write(engine::LogLevel::Log, "line " + std::to_string(i));
    sink.Write(engine::LogLevel::Log, std::string(300, 'y'));  // longer than the cap: one file of its own
    sink.Write(engine::LogLevel::Log, "last");
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename());
  EXPECT_EQ(files.size(), 2u) << "one file and one older one";
  EXPECT_EQ(read(engine::FileSink::OlderFile(file)), "log: " + std::string(300, 'y') + "\n");
  EXPECT_EQ(read(file), "log: last\n");
  fs::remove_all(dir);
}

TEST(Log, LinesFromManyThreadsAreAllKept) {
  engine::Logger log;
  auto capture = std::make_shared<engine::LogCapture>();
  log.AddSink(capture);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // `t` is captured by value because the loop goes on changing it while the thread runs. `log`
    // may be captured by reference, since the threads are joined before it goes away.
    threads.emplace_back([&log, t] {
      for (int i = 0; i < 250; ++i) log.Log("thread " + std::to_string(t));
    });
  }
  for (auto& t : threads) t.join();
  // 4 threads with 250 lines each give 1000. Only the number is checked, because the threads may
  // interleave in any order.
  EXPECT_EQ(capture->Count(engine::LogLevel::Log), 1000u);
}

TEST(Log, LevelNames) {
  // The names come back as C strings, so their text is compared and not their addresses. They are
  // also the prefixes that the file sink writes.
  EXPECT_STREQ(engine::LogLevelName(engine::LogLevel::Log), "log");
  EXPECT_STREQ(engine::LogLevelName(engine::LogLevel::Warning), "warning");
  EXPECT_STREQ(engine::LogLevelName(engine::LogLevel::Error), "error");
}

// ---------------------------------------------------------------- main-thread queue

class MainThread : public EngineTest {};

TEST_F(MainThread, WorkFromAnotherThreadRunsAtTheStartOfTheNextFrameOnTheMainThread) {
  const std::thread::id mainId = std::this_thread::get_id();
  AddProbe("Probe");
  Frames(1);
  ClearJournal();

  std::atomic<bool> ranOnMain{false};
  // A plain variable is enough: the worker writes it and the main thread reads it only after
  // `join`, which orders the two.
  std::thread::id poster;
  std::thread worker([&] {
    poster = std::this_thread::get_id();
    // The work refers to locals of this test, which is sound because the frame below runs it
    // before they go out of scope.
    eng().mainThread().Post([&, mainId] {
      ranOnMain = std::this_thread::get_id() == mainId;
      Note(eng().frameCount(), "posted work");
    });
  });
  worker.join();
  ASSERT_NE(poster, mainId);
  // The worker has finished, yet its work still waits: posting only queues it, and `Pending`
  // counts it until a frame drains the queue.
  EXPECT_EQ(eng().mainThread().Pending(), 1u);
  EXPECT_THAT(Journal(), IsEmpty()) << "nothing runs before the frame";

  Frames(1);
  EXPECT_TRUE(ranOnMain);
  EXPECT_THAT(Journal(), ElementsAre("posted work", "Probe.Update"));
  EXPECT_EQ(FrameOf("posted work"), 2u);
  EXPECT_EQ(eng().mainThread().Pending(), 0u);
}

TEST_F(MainThread, WorkPostedWhileDrainingWaitsForTheNextFrame) {
  engine::Engine* e = &eng();
  eng().mainThread().Post([e] {
    Note(e->frameCount(), "first");
    // Posted from inside the drain. Work added at this point is left for frame 2, so a piece of
    // work that keeps posting itself again cannot hold up a frame for ever.
    e->mainThread().Post([e] { Note(e->frameCount(), "second"); });
  });
  Frames(3);
  EXPECT_THAT(Journal(), ElementsAre("first", "second"));
  EXPECT_EQ(FrameOf("first"), 1u);
  EXPECT_EQ(FrameOf("second"), 2u);
}

TEST_F(MainThread, WorkPostedDuringUpdateRunsNextFrame) {
  AddProbe("Poster");
  Hooks()["Poster.Update"] = [](JournalProbe& p) {
    engine::Engine* e = &p.engine();
    // The check on the frame number makes the probe post once, although Update runs in three
    // frames. Frame 1 has already drained its queue by then, so the work runs in frame 2.
    if (e->frameCount() == 1) e->mainThread().Post([e] { Note(e->frameCount(), "posted"); });
  };
  Frames(3);
  EXPECT_EQ(FrameOf("posted"), 2u);
}

TEST_F(MainThread, FailingWorkIsLoggedAndTheRestStillRuns) {
  // The failing work is posted first, so the second piece shows that the drain goes on after an
  // exception.
  eng().mainThread().Post([] { throw std::runtime_error("worker broke"); });
  eng().mainThread().Post([] { Note(0, "still runs"); });
  Frames(1);
  EXPECT_THAT(Journal(), ElementsAre("still runs"));
  EXPECT_THAT(TakeErrors(), ElementsAre("Exception in posted work: worker broke"));
}

TEST_F(MainThread, ManyThreadsPostingAtOnceLoseNothing) {
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // 4 threads with 100 posts each make 400, and the single frame below has to drain them all.
      for (int i = 0; i < 100; ++i) eng().mainThread().Post([&done] { ++done; });
    });
  }
  for (auto& t : threads) t.join();
  Frames(1);
  EXPECT_EQ(done, 400);
}

}  // namespace
}  // namespace enginetest
