/*
 * Checks that an engine with default options and no scene runs a frame and counts it.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

TEST(EngineSmoke, RunsEmptyFrames) {
  engine::Engine e;
  e.RunFrame(1.0 / 60);
  EXPECT_EQ(e.time().frameCount(), 1u);
}
