// Widget properties the game relies on: the fill clamp, HSV, rect layout, slider values and
// their binding, code-made textures.

#include <cmath>

#include "platform/engine/binding.h"
#include "platform/ui/color.h"
#include "platform/ui/texture.h"
#include "ui_fixture.h"

namespace {

using engine::Color;

TEST(ColorTest, HsvToRgbMatchesTheStandardConversion) {
  struct Case {
    float h, s, v;
    Color want;
  };
  const Case cases[] = {
      {0, 1, 1, {1, 0, 0, 1}},         {1.0f / 6, 1, 1, {1, 1, 0, 1}},  {1.0f / 3, 1, 1, {0, 1, 0, 1}},
      {0.5f, 1, 1, {0, 1, 1, 1}},      {2.0f / 3, 1, 1, {0, 0, 1, 1}},  {5.0f / 6, 1, 1, {1, 0, 1, 1}},
      {1, 1, 1, {1, 0, 0, 1}},         {0.3f, 0, 1, {1, 1, 1, 1}},      {0.7f, 1, 0, {0, 0, 0, 1}},
      {0.25f, 0.5f, 0.8f, {0.6f, 0.8f, 0.4f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "h=" << c.h << " s=" << c.s << " v=" << c.v);
    Color got = engine::HSVToRGB(c.h, c.s, c.v);
    EXPECT_NEAR(got.r, c.want.r, 1e-5);
    EXPECT_NEAR(got.g, c.want.g, 1e-5);
    EXPECT_NEAR(got.b, c.want.b, 1e-5);
    EXPECT_EQ(got.a, 1);
  }
}

TEST_F(UiTest, FillAmountStaysWithinZeroAndOneHoweverItIsSet) {
  auto* image = Box("Gauge", 0, 0, 10, 10).GetComponent<engine::Image>();
  const engine::FieldInfo* field = image->classInfo()->FindField("fillAmount");
  ASSERT_NE(field, nullptr);
  struct Case {
    float in, want;
  };
  for (Case c : {Case{-0.5f, 0}, Case{0.25f, 0.25f}, Case{1.5f, 1}, Case{NAN, 0}, Case{1, 1}}) {
    image->SetFillAmount(c.in);
    EXPECT_EQ(image->fillAmount(), c.want) << c.in;
    image->SetFillAmount(0.5f);
    field->set(*image, c.in);  // the path scene files and the driver take
    EXPECT_EQ(image->fillAmount(), c.want) << c.in;
  }
}

TEST_F(UiTest, RectsLayOutAgainstTheirParents) {
  // A panel stretched over the canvas with a 10 px margin, and a child centred in it.
  engine::GameObject& panel = engine_->CreateObject("Panel", canvasObject_);
  panel.transform().MakeRect();
  engine::RectLayout& p = panel.transform().rect();
  p.anchorMin = {0, 0};
  p.anchorMax = {1, 1};
  p.sizeDelta = {-20, -20};
  engine::GameObject& child = engine_->CreateObject("Child", &panel);
  child.transform().MakeRect();
  child.transform().rect().sizeDelta = {30, 40};
  child.transform().rect().anchoredPosition = {5, 0};

  EXPECT_EQ(panel.transform().rectSize(), (engine::Vec2{80, 180}));
  EXPECT_EQ(panel.transform().worldRectMin(), (engine::Vec2{10, 10}));
  EXPECT_EQ(child.transform().worldRectMin(), (engine::Vec2{50 + 5 - 15, 100 - 20}));

  // Moving the world position moves the anchored position by the same amount.
  child.transform().SetPosition({60, 110, 0});
  EXPECT_EQ(child.transform().rect().anchoredPosition, (engine::Vec2{10, 10}));

  // Scale applies to everything below: the canvas at twice the size doubles the child's rect.
  canvas_->referenceResolution = {50, 100};
  engine::LayoutCanvases(*engine_);
  EXPECT_EQ(child.transform().worldRectSize(), (engine::Vec2{60, 80}));
}

TEST_F(UiTest, MakingARectKeepsThePositionOfAPlainObject) {
  engine::GameObject& o = engine_->CreateObject("Sprite");
  o.transform().SetLocalPosition({1.5f, -0.2f, 0});
  o.transform().MakeRect();
  EXPECT_EQ(o.transform().rect().anchoredPosition, (engine::Vec2{1.5f, -0.2f}));
  EXPECT_EQ(o.transform().position(), (engine::Vec3{1.5f, -0.2f, 0}));
}

TEST_F(UiTest, SliderClampsAndReportsOnlyRealChanges) {
  engine::GameObject& o = Box("Hue", 0, 0, 100, 20);
  PointerProbe& counter = Probe(engine_->CreateObject("Counter"));
  auto* slider = o.AddComponent<engine::Slider>();
  auto binding = std::make_shared<engine::Binding>();
  binding->target = &counter;
  binding->op = "Count";
  slider->onValueChanged.push_back(binding);

  slider->SetValue(0.5f);
  slider->SetValue(0.5f);  // no change, no report
  slider->SetValue(7);     // clamped to 1
  EXPECT_EQ(slider->value(), 1);
  slider->SetValue(-3);
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(counter.calls, 3);

  slider->SetValueWithoutNotify(0.25f);
  EXPECT_EQ(counter.calls, 3);

  // A touch on the slider moves it to the touched point: 75 px of 100.
  input_->QueueTouch(engine::TouchPhase::Began, {75, 10});
  Frame();
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  input_->QueueTouch(engine::TouchPhase::Moved, {20, 10});
  Frame();
  EXPECT_FLOAT_EQ(slider->value(), 0.2f);
  EXPECT_EQ(counter.calls, 5);
}

TEST(TextureTest, PixelsAreClampedAtTheEdgesAndSeenAfterApply) {
  engine::Texture2D t("strip", 5, 16);
  t.SetPixel(0, 0, {1, 0, 0, 1});
  t.SetPixel(4, 15, {0, 0, 1, 1});
  t.SetPixel(5, 0, {0, 1, 0, 1});   // outside: ignored
  t.SetPixel(-1, 3, {0, 1, 0, 1});  // outside: ignored
  EXPECT_EQ(t.GetPixel(-10, -10), (Color{1, 0, 0, 1}));  // clamps to (0, 0)
  EXPECT_EQ(t.GetPixel(99, 99), (Color{0, 0, 1, 1}));    // clamps to (4, 15)
  EXPECT_EQ(t.pixels()[0], (engine::Color32{255, 255, 255, 255}));  // not uploaded yet
  const uint64_t before = t.version();
  t.Apply();
  EXPECT_EQ(t.pixels()[0], (engine::Color32{255, 0, 0, 255}));
  EXPECT_NE(t.version(), before);
  EXPECT_EQ(t.pixelCopies(), 2u) << "a texture made in code stays editable";
  t.SetPixel(0, 0, {0, 1, 0, 1});
  EXPECT_EQ(t.pixels()[0], (engine::Color32{255, 0, 0, 255})) << "edits show only after the next upload";
}

TEST(TextureTest, VersionsAreNeverSharedBetweenTextures) {
  // The renderer tells pictures apart by version alone.
  engine::Texture2D a("a", 2, 2), b("b", 2, 2);
  EXPECT_NE(a.version(), b.version());
  a.Apply();
  b.Apply();
  EXPECT_NE(a.version(), b.version());
}

TEST(TextureTest, ALoadedTextureKeepsOneCopyAfterUploadAndStaysEditable) {
  engine::Texture2D t("loaded", 3, 2, /*madeInCode=*/false);
  t.editablePixels()[1] = {10, 20, 30, 255};
  t.Apply();
  EXPECT_EQ(t.pixelCopies(), 1u);
  EXPECT_EQ(t.GetPixel32(1, 0), (engine::Color32{10, 20, 30, 255}));
  t.SetPixel(2, 1, {1, 1, 1, 1});  // an edit starts from the uploaded pixels
  t.Apply();
  EXPECT_EQ(t.pixelCopies(), 1u);
  EXPECT_EQ(t.pixels()[1], (engine::Color32{10, 20, 30, 255}));
  EXPECT_EQ(t.pixels()[5], (engine::Color32{255, 255, 255, 255}));
}

}  // namespace
