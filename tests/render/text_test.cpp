// Text labels: drawn with the system font inside their rect, aligned, wrapped and scaled
// with their canvas.

#include "render_fixture.h"

namespace {

using engine::PixelRect;

class TextTest : public RenderTest {
 protected:
  TextTest() : RenderTest(200, 100) {}

  engine::Text& Label(const std::string& text, int alignment, float x = 20, float y = 20, float w = 160, float h = 60) {
    auto* t = Rect("Label", x, y, w, h).AddComponent<engine::Text>();
    t->text = text;
    t->alignment = alignment;
    t->fontSize = 14;
    t->color = {1, 0.5f, 0, 1};
    return *t;
  }
};

struct AlignCase {
  int alignment;
  const char* name;
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class TextAlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, WrapsInsideItsRectWhereAligned) {
  const int alignment = GetParam().alignment;
  Label("Zap zap zap zap zap zap zap zap zap", alignment);  // too long for one line of the rect
  const PixelRect rect{20, 20, 180, 80};
  const auto& fb = Draw();
  const PixelRect ink = Painted(fb);
  ASSERT_FALSE(ink.empty()) << "no text drawn; log: " << capture_->Count(engine::LogLevel::Warning) << " warnings";
  EXPECT_GE(ink.x0, rect.x0);
  EXPECT_LE(ink.x1, rect.x1);
  EXPECT_GE(ink.y0, rect.y0);
  EXPECT_LE(ink.y1, rect.y1);
  EXPECT_GT(ink.y1 - ink.y0, 22) << "two lines at least";
  for (int y = ink.y0; y < ink.y1; ++y) {
    for (int x = ink.x0; x < ink.x1; ++x) {
      const auto c = fb.At(x, y);
      ASSERT_NEAR(c.r, 2 * c.g, 3) << "drawn in the label's colour at " << x << "," << y;
    }
  }

  const int column = alignment % 3, line = alignment / 3;
  const int gapLeft = ink.x0 - rect.x0, gapRight = rect.x1 - ink.x1;
  const int gapTop = rect.y1 - ink.y1, gapBottom = ink.y0 - rect.y0;
  if (column == 0) {
    EXPECT_LE(gapLeft, 3);
  } else if (column == 1) {
    EXPECT_NEAR(gapLeft, gapRight, 4);
  } else {
    EXPECT_LE(gapRight, 3);
  }
  if (line == 0) {
    EXPECT_LE(gapTop, 6);
  } else if (line == 1) {
    EXPECT_NEAR(gapTop, gapBottom, 6);
  } else {
    EXPECT_LE(gapBottom, 6);
  }
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest,
                         ::testing::Values(AlignCase{0, "upper_left"}, AlignCase{4, "middle_centre"},
                                           AlignCase{8, "lower_right"}, AlignCase{2, "upper_right"},
                                           AlignCase{6, "lower_left"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, KeepsItsProportionsWhenTheCanvasScales) {
  Label("Shock", 4, 20, 20, 160, 60);
  const PixelRect atOne = Painted(Draw());
  // Twice the reference resolution: the canvas scales by one half, so twice the size in
  // canvas units draws the same picture.
  canvas_->referenceResolution = {400, 200};
  engine::Text& label = *engine_->FindPath("Canvas/Label")->GetComponent<engine::Text>();
  label.fontSize = 28;
  label.transform().rect().anchoredPosition = {40, 40};
  label.transform().rect().sizeDelta = {320, 120};
  const PixelRect atHalf = Painted(Draw());
  EXPECT_NEAR(atHalf.x1 - atHalf.x0, atOne.x1 - atOne.x0, 1);
  EXPECT_NEAR(atHalf.y1 - atHalf.y0, atOne.y1 - atOne.y0, 1);
  EXPECT_NEAR(atHalf.x0, atOne.x0, 1);
}

TEST_F(TextTest, BoldTextIsHeavier) {
  engine::Text& label = Label("Shock", 4);
  auto ink = [&] {
    const auto& fb = Draw();
    long sum = 0;
    for (const auto& p : fb.pixels()) sum += p.r;
    return sum;
  };
  const long regular = ink();
  label.bold = true;
  EXPECT_GT(ink(), regular * 11 / 10);
}

TEST_F(TextTest, EmptyTextDrawsNothingAndUnusedRunsAreForgotten) {
  engine::Text& label = Label("", 4);
  EXPECT_TRUE(Painted(Draw()).empty());
  for (int i = 0; i < 5; ++i) {
    label.text = "count " + std::to_string(i);
    Draw();
  }
  EXPECT_EQ(renderer_->text().cachedRuns(), 5u);
  for (int i = 0; i < 300; ++i) Draw();
  EXPECT_EQ(renderer_->text().cachedRuns(), 1u) << "only the label's current text stays";
}

}  // namespace
