// The camera permission on the simulated phone: the test, the request, the dialog and its
// answers, which arrive on the main thread during a frame.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/sim/device.h"

namespace {

// Length of one simulated frame in seconds; 120 frames make two seconds.
constexpr double kDt = 1.0 / 60;
const std::string kCamera = "android.permission.CAMERA";

// Notes the focus changes the app gets.
class FocusProbe : public engine::Component {
 public:
  std::vector<bool> focus;
  void OnApplicationFocus(bool hasFocus) override { focus.push_back(hasFocus); }
  static void Register(engine::ClassBuilder<FocusProbe>&) {}
};
ENGINE_REGISTER(FocusProbe);

// What was true at the moment a handler ran. The frame number and the thread cannot be found out
// afterwards, so Note stores them with the answer.
struct Answer {
  std::string handler;  // "granted" or "denied"
  std::string permission;
  uint64_t frame;
  bool inFrame;
  bool mainThread;
};

// Request asks for a permission with handlers that note their answers, and Frames lets time pass
// so that they can arrive. The tests compare answers_ before and after a frame to show when a
// handler runs, and read probe_ for the focus changes a dialog causes.
class PermissionTest : public ::testing::Test {
 protected:
  PermissionTest() { probe_ = engine_.CreateObject("Probe").AddComponent<FocusProbe>(); }

  void Request(const std::string& permission = kCamera) {
    android::PermissionCallbacks callbacks;
    // The handlers capture the fixture and may run frames later, so the fixture has to outlive the
    // request; it does, as engine_ and device_ are its members.
    callbacks.granted = [this](const std::string& p) { Note("granted", p); };
    callbacks.denied = [this](const std::string& p) { Note("denied", p); };
    device_.RequestUserPermission(permission, callbacks);
  }
  void Note(const char* handler, const std::string& permission) {
    answers_.push_back({handler, permission, engine_.frameCount(), engine_.inFrame(), std::this_thread::get_id() == main_});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.RunFrame(kDt);
  }

  engine::Engine engine_;
  sim::Device device_{engine_};
  FocusProbe* probe_ = nullptr;
  std::vector<Answer> answers_;
  // Taken while the fixture is constructed, on the thread that also runs the frames.
  std::thread::id main_ = std::this_thread::get_id();
};

// heldBefore is read after the mode is set and before the request; after is the state once the
// answer has come.
struct ModeCase {
  sim::PermissionMode mode;
  bool heldBefore;
  bool dialog;          // a dialog opens on the request
  const char* handler;  // what answers at the next frame
  sim::PermissionState after;
};

TEST_F(PermissionTest, EachModeAnswersOnceAtTheNextFrameOnTheMainThread) {
  const ModeCase cases[] = {
      {sim::PermissionMode::Granted, true, false, "granted", sim::PermissionState::Granted},
      {sim::PermissionMode::AskGrant, false, true, "granted", sim::PermissionState::Granted},
      {sim::PermissionMode::AskDeny, false, true, "denied", sim::PermissionState::Denied},
  };
  // The rows share one device. The second expects no permission although the first ended with it
  // granted, so setting the mode must also reset the state.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    answers_.clear();
    device_.SetPermissionMode(kCamera, c.mode);
    EXPECT_EQ(device_.HasUserAuthorizedPermission(kCamera), c.heldBefore);
    Request();
    EXPECT_TRUE(answers_.empty()) << "answered inside the request";
    EXPECT_EQ(device_.permissionDialog().has_value(), c.dialog);
    // With 3 frames already run, the answer must carry frame number 4.
    const uint64_t requestedAfter = engine_.frameCount();
    // One frame is enough for the answer; the other two would show a handler that is called again.
    Frames(3);
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].handler, c.handler);
    EXPECT_EQ(answers_[0].permission, kCamera);
    EXPECT_EQ(answers_[0].frame, requestedAfter + 1);
    EXPECT_TRUE(answers_[0].inFrame);
    EXPECT_TRUE(answers_[0].mainThread);
    EXPECT_FALSE(device_.permissionDialog());
    EXPECT_EQ(device_.permissions().at(kCamera), c.after);
    EXPECT_EQ(device_.HasUserAuthorizedPermission(kCamera), c.after == sim::PermissionState::Granted);
  }
}

TEST_F(PermissionTest, ADialogLeftOpenWaitsForTheAnswerAndHoldsTheFocus) {
  device_.SetPermissionMode(kCamera, sim::PermissionMode::Ask);
  Request();
  Frames(120);
  EXPECT_TRUE(answers_.empty());
  EXPECT_EQ(device_.permissionDialog(), kCamera);
  // One loss of focus in 120 frames: the app is told of the change, not reminded while the dialog
  // stays open.
  EXPECT_EQ(probe_->focus, (std::vector<bool>{false}));

  device_.AnswerPermissionDialog(false);
  EXPECT_TRUE(answers_.empty()) << "the handler waits for the next frame";
  EXPECT_FALSE(device_.permissionDialog());
  Frames(2);
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].handler, "denied");
  EXPECT_TRUE(answers_[0].inFrame);
  // The focus comes back after the answer, again as a single change.
  EXPECT_EQ(probe_->focus, (std::vector<bool>{false, true}));
  EXPECT_EQ(device_.permissions().at(kCamera), sim::PermissionState::Denied);

  // Denied once, the next request asks again.
  Request();
  EXPECT_EQ(device_.permissionDialog(), kCamera);
  device_.AnswerPermissionDialog(true);
  Frames(1);
  ASSERT_EQ(answers_.size(), 2u);
  EXPECT_EQ(answers_[1].handler, "granted");
  EXPECT_TRUE(device_.HasUserAuthorizedPermission(kCamera));
}

TEST_F(PermissionTest, ASecondRequestWhileTheDialogIsOpenIsDenied) {
  device_.SetPermissionMode(kCamera, sim::PermissionMode::Ask);
  Request();
  // The device holds one dialog at a time, so this request is not queued but denied at the next
  // frame.
  Request();
  Frames(1);
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].handler, "denied");
  EXPECT_EQ(device_.permissionDialog(), kCamera) << "the first request's dialog stays open";
  device_.AnswerPermissionDialog(true);
  Frames(1);
  // The first request keeps its own handlers and gets its answer too: two requests, two answers,
  // in the order they were settled.
  ASSERT_EQ(answers_.size(), 2u);
  EXPECT_EQ(answers_[1].handler, "granted");
}

TEST_F(PermissionTest, AnsweringWithoutADialogAndUndeclaredPermissions) {
  // A misuse of the simulation, so it is a logic_error and not the BridgeError that an app would
  // meet.
  EXPECT_THROW(device_.AnswerPermissionDialog(true), std::logic_error);
  // An undeclared permission is denied without asking the user, but the answer still waits for the
  // next frame like the others.
  Request("android.permission.RECORD_AUDIO");
  EXPECT_FALSE(device_.permissionDialog());
  Frames(1);
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].handler, "denied");
  EXPECT_EQ(answers_[0].permission, "android.permission.RECORD_AUDIO");
}

}  // namespace
