// Dressing a model's parts with skins, and recolouring the electricity with the hue picker.

#include "platform/engine/scene_loader.h"
#include "platform/ui/world.h"
#include "prefs/formats.h"
#include "prefs/keys.h"
#include "shocker/color_change_script.h"
#include "shocker_fixture.h"

namespace {

// Follows one choice through the look on the model, the stored keys, and the look rebuilt from
// those keys after a reload.
TEST_F(ShockerScene, AChosenSkinIsStoredUnderItsKeyAndShownOnTheNextVisit) {
  Open([](engine::Preferences& p) { p.SetInt(std::string(prefs::kShocker), 3); });
  ShockerManager& s = Shocker();
  ASSERT_EQ(s.skinsLight.size(), 21u);
  s.Button2ForShockerParts();  // part 1
  EXPECT_EQ(s.numberOfShockerPart, 1);
  EXPECT_FALSE(s.collorElectricity);
  EXPECT_TRUE(s.lights[1]->activeSelf());
  s.SkinButton(12);
  // The choice is stored as one flag per skin, so picking 12 must write 1 to its key and 0 to the
  // other twenty. The default of -1 tells a key that was never written from a stored 0.
  for (int k = 0; k < 21; ++k) {
    EXPECT_EQ(store_->GetInt(prefs::WhichSelectedKey(3, 1, k), -1), k == 12 ? 1 : 0) << k;
  }
  EXPECT_TRUE(s.skinPartsOfShocker[1]->activeSelf());
  EXPECT_TRUE(s.partsOfShocker[1]->activeSelf());
  EXPECT_TRUE(s.skinsLight[12]->activeSelf());
  EXPECT_NEAR(s.skinPartsOfShocker[1]->GetComponent<engine::RawImage>()->color.a, 150.0f / 255, 1e-6);
  EXPECT_FALSE(store_->HasUnsavedChanges());

  // The controller goes away with its scene, so s must not be used past this point and the
  // instance is fetched again.
  LoadSceneAgain();
  ShockerManager& next = Shocker();
  EXPECT_TRUE(next.partsOfShocker[1]->activeSelf());
  EXPECT_TRUE(next.skinPartsOfShocker[1]->activeSelf());
  EXPECT_EQ(next.skinPartsOfShocker[1]->GetComponent<engine::RawImage>()->texture, next.skins[12]->texture());
  EXPECT_FALSE(next.skinPartsOfShocker[0]->activeSelf());  // never dressed: scene look

  // The part has to be selected again: a skin tapped before any part button is stored for part 0
  // and changes nothing on screen.
  next.Button2ForShockerParts();
  next.SkinButton(0);  // no skin: hides the part, stores index 0
  EXPECT_FALSE(next.partsOfShocker[1]->activeSelf());
  EXPECT_EQ(store_->GetInt(prefs::WhichSelectedKey(3, 1, 0), -1), 1);
}

TEST_F(ShockerScene, PartButtonsOpenSwitchAndCloseTheSkinList) {
  Open([](engine::Preferences& p) { p.SetInt(std::string(prefs::kShocker), 3); });
  ShockerManager& s = Shocker();
  s.Button3ForShockerParts();  // opens for part 2
  EXPECT_EQ(s.animator->state(), "SkinAnimation");
  Frame(20);  // the opening animation's events end
  EXPECT_FALSE(s.AnimationForStart);
  s.Button1ForShockerParts();  // switch to part 0: no animation replays
  EXPECT_EQ(s.animator->state(), "SkinAnimation");
  EXPECT_TRUE(s.lights[0]->activeSelf());
  EXPECT_FALSE(s.lights[2]->activeSelf());
  EXPECT_TRUE(s.firstClick3);  // part 2's button opens again
  s.Button1ForShockerParts();  // closes
  EXPECT_EQ(s.animator->state(), "SkinBack");
  EXPECT_FALSE(s.lights[0]->activeSelf());
  Frame(1);
  EXPECT_TRUE(s.AnimationForEnd);
  s.Button2ForShockerParts();  // ignored while the closing animation plays
  // Part 0 is still the last press accepted; had this one counted, the number would be 1.
  EXPECT_EQ(s.numberOfShockerPart, 0);
  Frame(20);
  s.Button2ForShockerParts();
  EXPECT_EQ(s.numberOfShockerPart, 1);
}

TEST_F(ShockerScene, ASkinTappedBeforeAnyPartButtonOnlyStoresTheChoice) {
  Open([](engine::Preferences& p) { p.SetInt(std::string(prefs::kShocker), 3); });
  ShockerManager& s = Shocker();
  s.SkinButton(4);
  EXPECT_FALSE(s.skinsLight[4]->activeSelf());
  EXPECT_FALSE(s.skinPartsOfShocker[0]->activeSelf());
  EXPECT_EQ(store_->GetInt(prefs::WhichSelectedKey(3, 0, 4), -1), 1);
}

TEST_F(ShockerScene, SkinEditorsWhoseKeysMeetAreRefusedNamingBoth) {
  Open();
  try {
    // Open has to run first because it creates the engine used here. FAIL returns from the test
    // without throwing, so the handler sees only a refused load.
    engine_->LoadSceneNow("SkinKeyClash");
    FAIL() << "the scene loaded";
  } catch (const engine::SceneError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("the skin key whichSelected12"), std::string::npos) << m;
    EXPECT_NE(m.find("World/Model12"), std::string::npos) << m;
    // The closing quote matters: World/Model1 is also the start of World/Model12, so without it
    // this check would pass when only the longer name was reported.
    EXPECT_NE(m.find("World/Model1\""), std::string::npos) << m;
  }
}

TEST_F(ShockerScene, TheHuePickerRecoloursTheElectricityAndTheFlash) {
  Open([](engine::Preferences& p) { p.SetInt(std::string(prefs::kShocker), 3); });
  ShockerManager& s = Shocker();
  ColorChangeScript& picker = *ColorChangeScript::instance;
  s.buttonPlayShocker(true);  // a press arms the recolouring
  s.buttonPlayShocker(false);
  picker.hueSlider->SetValueWithoutNotify(0.5f);
  picker.CallAllFunctions();
  for (int x = 0; x < 5; ++x) EXPECT_EQ(picker.hueTexture->GetPixel(x, 8), (engine::Color{0, 1, 1, 1})) << x;
  EXPECT_EQ(picker.outputTexture->GetPixel(0, 3), (engine::Color{0, 1, 1, 1}));
  auto* line = s.electricity->GetComponent<engine::LineRenderer>();
  EXPECT_EQ(line->startColor, (engine::Color{0, 1, 1, 1}));
  EXPECT_EQ(line->endColor, (engine::Color{0, 1, 1, 1}));
  EXPECT_EQ(s.electricity->GetComponent<engine::ParticleSystem>()->startColor, (engine::Color{0, 1, 1, 1}));
  const engine::Color flash = s.electricityPanel->GetComponent<engine::Image>()->color;
  EXPECT_NEAR(flash.a, 0.8f, 1e-6);
  EXPECT_EQ(flash.g, 1);

  // After a part button opened the skin list the swatch follows the slider but the electricity keeps its colour.
  Frame(4);
  s.Button1ForShockerParts();
  picker.hueSlider->SetValue(0);  // the slider's binding repaints
  EXPECT_EQ(picker.outputTexture->GetPixel(0, 0), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(line->startColor, (engine::Color{0, 1, 1, 1}));
}

TEST_F(ShockerScene, TheSvSquareClampsItsHandleAndNeverChangesTheAppliedColour) {
  Open();
  ColorChangeScript& picker = *ColorChangeScript::instance;
  picker.CallAllFunctions();
  auto* sv = engine_->FindPath("Screen/Picker/SV")->GetComponent<SVImageControl>();
  ASSERT_NE(sv, nullptr);
  // The square is centred on its origin, so x = 30 gives a saturation of (30 + 100) / 200 = 0.65,
  // and y = 500 is clamped to 50, which gives a value of (50 + 50) / 100 = 1.
  sv->UpdateColorAt({30, 500});  // beyond the top edge of the 200 x 100 square
  EXPECT_EQ(picker.currentVal, 1);
  EXPECT_FLOAT_EQ(picker.currentSat, 0.65f);
  EXPECT_EQ(sv->pickerImage->transform().localPosition().y, 50);
  EXPECT_EQ(sv->pickerImage->color, (engine::Color{0, 0, 0, 1}));  // black at the top
  // This is the bottom left corner, the other end of the value range, where the handle turns
  // white.
  sv->UpdateColorAt({-100, -50});
  EXPECT_EQ(sv->pickerImage->color, (engine::Color{1, 1, 1, 1}));
  // The swatch still shows the hue at full saturation and value; had it followed the handle, the
  // last position would have made it black.
  EXPECT_EQ(picker.outputTexture->GetPixel(0, 0), engine::HSVToRGB(picker.currentHue, 1, 1));
}

}  // namespace
