// Text labels: drawn with the system font inside their rect, aligned, wrapped and scaled
// with their canvas.

#include "render_fixture.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

using engine::PixelRect;

// Checks text in two ways: labels are painted into a small picture and the bounds of their ink are
// compared with the label's rect, and the text renderer is asked directly to measure, lay out or
// fit a string. Label builds the label under test, and Draw followed by Painted turns it into a
// rectangle of painted pixels. Glyph widths depend on the font, so expectations are relations,
// tolerances or widths measured first, rather than fixed pixel sizes. Cached runs belong to the
// renderer and last across draws, which one test relies on.
class TextTest : public RenderTest {
 protected:
  // The default label rect of 160 by 60 at (20, 20) leaves a margin of 20 on each side of this
  // picture, so ink that spills out of the rect is still visible to the tests.
  TextTest() : RenderTest(200, 100) {}

  // The object is named "Label" and sits under the canvas, where it can be found again as
  // "Canvas/Label".
  engine::Text& Label(const std::string& text, int alignment, float x = 20, float y = 20, float w = 160, float h = 60) {
    auto* t = Rect("Label", x, y, w, h).AddComponent<engine::Text>();
    t->text = text;
    t->alignment = alignment;
    t->fontSize = 14;
    // Full red with half green keeps red at twice green at any coverage over black, for example
    // (128, 64, 0) at one half. The alignment test uses this to tell the label's colour at soft
    // edges too.
    t->color = {1, 0.5f, 0, 1};
    return *t;
  }
};

// The alignment is a cell of a three by three grid counted from the upper left: alignment % 3 is
// the column and alignment / 3 the row.
struct AlignCase {
  int alignment;
  const char* name;
};
// GoogleTest finds this by argument lookup and prints the name in failure messages instead of the
// struct's bytes.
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
  // The font size is 14, so ink taller than 22 pixels cannot come from a single line.
  EXPECT_GT(ink.y1 - ink.y0, 22) << "two lines at least";
  for (int y = ink.y0; y < ink.y1; ++y) {
    for (int x = ink.x0; x < ink.x1; ++x) {
      const auto c = fb.At(x, y);
      // Unpainted black pixels pass as well, since 0 is twice 0. The slack of 3 covers rounding,
      // which is doubled on the green side.
      ASSERT_NEAR(c.r, 2 * c.g, 3) << "drawn in the label's colour at " << x << "," << y;
    }
  }

  const int column = alignment % 3, line = alignment / 3;
  const int gapLeft = ink.x0 - rect.x0, gapRight = rect.x1 - ink.x1;
  // Screen y grows upwards, so the top gap is measured from y1 and the bottom one from y0.
  const int gapTop = rect.y1 - ink.y1, gapBottom = ink.y0 - rect.y0;
  if (column == 0) {
    EXPECT_LE(gapLeft, 3);
  } else if (column == 1) {
    EXPECT_NEAR(gapLeft, gapRight, 4);
  } else {
    EXPECT_LE(gapRight, 3);
  }
  // The vertical slack is wider than the horizontal one because a line's height includes room that
  // the letters need not fill.
  if (line == 0) {
    EXPECT_LE(gapTop, 6);
  } else if (line == 1) {
    EXPECT_NEAR(gapTop, gapBottom, 6);
  } else {
    EXPECT_LE(gapBottom, 6);
  }
}

// The four corners and the middle touch each column and each row at least once. The names become
// part of the test names, so they may hold only letters, digits and underscores.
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
  // Size, position and extent must all double together: 28 at a scale of one half draws as 14
  // again, and 320 by 120 covers 160 by 60 pixels.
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
    // Summing red measures how much ink there is and how dense it is, which the bounds of the ink
    // would not show.
    for (const auto& p : fb.pixels()) sum += p.r;
    return sum;
  };
  const long regular = ink();
  label.bold = true;
  // Bold has to add more than a tenth: a regular sum of 10000 needs over 10000 + 1000.
  EXPECT_GT(ink(), regular * 11 / 10);
}

TEST_F(TextTest, EmptyTextDrawsNothingAndUnusedRunsAreForgotten) {
  engine::Text& label = Label("", 4);
  EXPECT_TRUE(Painted(Draw()).empty());
  for (int i = 0; i < 5; ++i) {
    // Each new text needs a run of its own, so five texts leave five runs, and the empty one
    // before them adds none.
    label.text = "count " + std::to_string(i);
    Draw();
  }
  EXPECT_EQ(renderer_->text().cachedRuns(), 5u);
  // Drawing the same text over and over lets the four runs no longer used age out of the cache.
  for (int i = 0; i < 300; ++i) Draw();
  EXPECT_EQ(renderer_->text().cachedRuns(), 1u) << "only the label's current text stays";
}

// A text from outside the code can be of any length: it is cut for drawing, and its mask stays
// within bounds however long it is or however it is wrapped.
struct LongTextCase {
  const char* name;
  // In bytes; the same number must appear in the warning, which reports the full length and not
  // the cut one.
  size_t length;
  bool spaces;
  // The width to wrap at, in pixels; 0 means no wrapping.
  int wrap;
};
void PrintTo(const LongTextCase& c, std::ostream* os) { *os << c.name; }

class LongTextTest : public TextTest, public ::testing::WithParamInterface<LongTextCase> {};

TEST_P(LongTextTest, IsCutAndItsMaskStaysBounded) {
  const LongTextCase& c = GetParam();
  std::string text(c.length, 'W');
  if (c.spaces) {
    // Puts a space at 5, 11, 17 and so on, which makes words of five letters. Without spaces the
    // text is one word that can only be broken inside.
    for (size_t i = 5; i < text.size(); i += 6) text[i] = ' ';
  }
  const engine::TextRenderer::Run* run = renderer_->text().Layout(text, 30, false, c.wrap, 0);
  ASSERT_NE(run, nullptr);
  EXPECT_GT(run->width, 0);
  EXPECT_LE(run->width, engine::kMaxMaskPixels);
  EXPECT_LE(run->height, engine::kMaxMaskPixels);
  // One alpha value per pixel with no padding between rows, so the bounds on width and height
  // bound the memory too.
  EXPECT_EQ(run->alpha.size(), static_cast<size_t>(run->width) * static_cast<size_t>(run->height));
  if (c.wrap > 0) {
    // Two pixels of slack over the wrapping width.
    EXPECT_LE(run->width, c.wrap + 2);
    EXPECT_GT(run->height, 30 * 3) << "wrapped into many lines";
  }
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Warning, "a text of " + std::to_string(c.length) +
                                                                " bytes is drawn only up to its first " +
                                                                std::to_string(engine::kMaxTextBytes)));
  // A label showing it draws like any other.
  Label(text, 0);
  EXPECT_FALSE(Painted(Draw()).empty());
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongTextTest,
                         ::testing::Values(LongTextCase{"OneLine100k", 100000, false, 0},
                                           LongTextCase{"OneLine1M", 1000000, false, 0},
                                           LongTextCase{"OneLine50MB", 50u << 20, false, 0},
                                           LongTextCase{"OneWordWrapped1M", 1000000, false, 300},
                                           LongTextCase{"WordsWrapped50MB", 50u << 20, true, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, WrappingBreaksBetweenWordsAndInsideAWordOnlyWhenItMustMeasureAgreesWithLayout) {
  engine::TextRenderer& r = renderer_->text();
  // The width of one word serves as the yardstick, so the wrapping widths below suit whatever font
  // is in use.
  const auto one = r.Measure("Shock", 20, false, 0);
  EXPECT_EQ(one.lines, 1);
  // Two words and the space between them fit in this width, so four words make two lines.
  const auto words = r.Measure("Shock shock shock shock", 20, false, one.width * 2 + 5);
  EXPECT_EQ(words.lines, 2);
  EXPECT_TRUE(words.wordsFit);
  EXPECT_LE(words.width, one.width * 2 + 5);
  // There is no space to break at and room for about one "Shock", so the word itself is split into
  // four pieces or more.
  const auto broken = r.Measure("Shockshockshockshock", 20, false, one.width + 5);
  EXPECT_FALSE(broken.wordsFit);
  EXPECT_GE(broken.lines, 4);
  // Line breaks in the text count even when wrapping is off.
  const auto lines = r.Measure("A\nB\nC", 20, false, 0);
  EXPECT_EQ(lines.lines, 3);
  // Layout must agree with Measure for the same text and wrapping width: the height exactly, the
  // width within 3 pixels.
  const engine::TextRenderer::Run* run = r.Layout("Shock shock shock shock", 20, false, one.width * 2 + 5, 1);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->height, words.height);
  EXPECT_NEAR(run->width, words.width, 3);
}

TEST_F(TextTest, BestFitShrinksToFitThenWrapsAtTheSmallestSize) {
  engine::TextRenderer& r = renderer_->text();
  // Fits as it is: the size stays.
  EXPECT_EQ(r.FitSize("Shock", 20, 8, false, 400, 100), 20);
  // Too wide for one line at 40, too short for two: a smaller size fits on one.
  const int fitted = r.FitSize("Shock shock shock", 40, 8, false, 200, 50);
  EXPECT_LT(fitted, 40);
  EXPECT_GE(fitted, 8);
  const auto e = r.Measure("Shock shock shock", fitted, false, 200);
  EXPECT_LE(e.height, 50);
  EXPECT_LE(e.width, 200);
  // One size up must fail in at least one way: too tall, too wide, or with a word broken. That
  // shows the search did not stop too early.
  const auto bigger = r.Measure("Shock shock shock", fitted + 1, false, 200);
  EXPECT_TRUE(bigger.height > 50 || bigger.width > 200 || !bigger.wordsFit) << "the largest size that fits";
  // Nothing fits: the smallest size.
  EXPECT_EQ(r.FitSize(std::string(500, 'W'), 40, 12, false, 100, 20), 12);

  // Through a label: a best-fit label's ink stays inside its rect where a plain one spills.
  engine::Text& label = Label("Zap zap zap zap zap zap zap zap zap zap zap zap", 4, 20, 40, 160, 20);
  label.fontSize = 20;
  // Taken before best fit is switched on, since the same label is drawn again afterwards.
  const PixelRect spilled = Painted(Draw());
  label.resizeTextForBestFit = true;
  // The label's own size of 20 is where the fitting starts and 6 is as small as it may go.
  label.resizeTextMinSize = 6;
  const PixelRect fit = Painted(Draw());
  EXPECT_TRUE(spilled.y0 < 40 || spilled.y1 > 60) << "the plain label overflows its rect";
  EXPECT_GE(fit.y0, 40);
  EXPECT_LE(fit.y1, 60);
}

// A best-fit label drawn frame after frame is fitted again whenever something it is fitted
// for changes: each step is drawn incrementally and compared with a renderer of its own that
// draws the same state whole.
TEST_F(TextTest, ABestFitLabelIsFittedAgainWhenWhatItFitsChanges) {
  engine::Text& label = Label("Zap zap zap zap zap zap zap zap zap zap zap zap", 4, 20, 40, 160, 20);
  label.fontSize = 20;
  label.resizeTextForBestFit = true;
  label.resizeTextMinSize = 6;
  engine::Transform& t = label.transform();
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"as made", [] {}},
      {"a shorter text", [&] { label.text = "Zap"; }},
      {"a longer text again", [&] { label.text = "Zap zap zap zap zap zap zap zap zap zap zap zap zap zap"; }},
      {"a taller rect", [&] { t.rect().sizeDelta.y = 50; }},
      {"a narrower rect", [&] { t.rect().sizeDelta.x = 90; }},
      {"a bigger font size", [&] { label.fontSize = 30; }},
      {"a bigger smallest size", [&] { label.resizeTextMinSize = 16; }},
      {"bold", [&] { label.bold = true; }},
      {"a larger canvas scale", [&] { canvasObject_->transform().SetLocalScale({1.5f, 1.5f, 1}); }},
  };
  std::vector<int> heights;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const engine::Framebuffer& drawn = Draw();
    engine::SoftwareRenderer whole(*engine_);
    whole.SetIncremental(false);
    const engine::Framebuffer& reference = whole.Render();
    ASSERT_EQ(drawn.width(), reference.width());
    ASSERT_EQ(drawn.height(), reference.height());
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) differing += std::memcmp(&drawn.row(y)[x], &reference.row(y)[x], sizeof(engine::Color32)) != 0;
    }
    EXPECT_EQ(differing, 0) << "pixels unlike a whole drawing by a renderer of its own";
    heights.push_back(Painted(drawn).y1 - Painted(drawn).y0);
  }
  EXPECT_NE(heights[1], heights[0]) << "the steps change what is drawn";
}

}  // namespace
