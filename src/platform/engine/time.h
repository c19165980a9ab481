#pragma once
// Game time (scaled) and real time, advanced by the engine once at the start of a frame.

#include <cstdint>

namespace engine {

class Time {
 public:
  double time() const { return time_; }                      // game time since start
  double realtimeSinceStartup() const { return realtime_; }  // real time since start
  float deltaTime() const { return static_cast<float>(deltaTime_); }  // this frame, scaled
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  double deltaTimeExact() const { return deltaTime_; }
  double unscaledDeltaTimeExact() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  uint64_t frameCount() const { return frame_; }

  // Called by the engine at the start of each frame with the real duration of the previous one.
  void BeginFrame(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    ++frame_;
    unscaledDeltaTime_ = realDelta;
    deltaTime_ = realDelta * timeScale_;
    realtime_ += realDelta;
    time_ += deltaTime_;
  }

 private:
  double time_ = 0;
  double realtime_ = 0;
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  uint64_t frame_ = 0;
};

}  // namespace engine
