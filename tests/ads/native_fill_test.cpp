// The native fill: what goes into which widget, which objects are registered in which
// order, and which widgets are switched off for parts an ad does not have.

#include "ads/native_fill.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/first_network.h"
#include "platform/ui/graphic.h"
#include "platform/ui/texture.h"

namespace {

using engine::GameObject;
using engine::TexturePtr;

// An ad with chosen parts that writes down every registration, naming the object.
class RecordingAd : public sdk::NativeAd {
 public:
  // The defaults make a complete ad; a test clears the parts it wants absent.
  std::optional<std::string> headline = "Headline", callToAction = "Install", advertiser = "Maker";
  TexturePtr icon = Tex("icon"), choices = Tex("choices");
  std::vector<TexturePtr> images{Tex("image")};
  std::vector<std::string> registered;

  // Every call makes a new texture, so comparing pointers tells the icons of two ads apart
  // although their names are equal.
  static TexturePtr Tex(const std::string& name) { return std::make_shared<engine::Texture2D>(name, 4, 4); }

  std::optional<std::string> GetHeadlineText() const override { return headline; }
  std::optional<std::string> GetCallToActionText() const override { return callToAction; }
  std::optional<std::string> GetAdvertiserText() const override { return advertiser; }
  TexturePtr GetIconTexture() const override { return icon; }
  TexturePtr GetAdChoicesLogoTexture() const override { return choices; }
  std::vector<TexturePtr> GetImageTextures() const override { return images; }
  bool RegisterImageGameObjects(const std::vector<GameObject*>& objects) override {
    // Image objects arrive as a list and get one entry apiece, for example "images:Main".
    for (GameObject* o : objects) registered.push_back("images:" + o->name());
    return true;
  }
  bool RegisterIconImageGameObject(GameObject& o) override { return Note("icon", o); }
  bool RegisterAdChoicesLogoGameObject(GameObject& o) override { return Note("choices", o); }
  bool RegisterHeadlineTextGameObject(GameObject& o) override { return Note("headline", o); }
  bool RegisterCallToActionGameObject(GameObject& o) override { return Note("cta", o); }
  bool RegisterAdvertiserTextGameObject(GameObject& o) override { return Note("advertiser", o); }

 private:
  bool Note(const std::string& kind, GameObject& o) {
    // Kind and object name are stored together, as in "icon:Icon", so comparing the list checks
    // the order of the calls and the pairing of part and widget at once.
    registered.push_back(kind + ":" + o.name());
    return true;
  }
};

class NativeFillTest : public ::testing::Test {
 protected:
  NativeFillTest() {
    GameObject& panel = engine_.CreateObject("Panel");
    auto raw = [&](const char* name) { return engine::Ref<engine::RawImage>(engine_.CreateObject(name, &panel).AddComponent<engine::RawImage>()); };
    auto text = [&](const char* name) {
      auto* t = engine_.CreateObject(name, &panel).AddComponent<engine::Text>();
      // The starting text, such as "scene Advertiser", differs from anything the ad supplies, so
      // an untouched widget can be told from a filled one.
      t->text = std::string("scene ") + name;
      return engine::Ref<engine::Text>(t);
    };
    w_.adSecondImage = raw("Icon");
    w_.adChoices = raw("Choices");
    w_.adHeadline = text("Headline");
    w_.adCallToActionTextInButton = text("CallToAction");
    w_.adAdvertiser = text("Advertiser");
    w_.adMainImage = raw("Main");
  }

  engine::Engine engine_;
  // A test passes this one set of widgets to several fills, so what an earlier ad left behind is
  // visible to the next.
  ads::NativeWidgets w_;
};

// The two orders differ just in whether the icon or the choices logo comes first. The main image
// stays ahead of both, and the three texts follow them.
TEST_F(NativeFillTest, AFullAdFillsEveryWidgetAndRegistersInOrder) {
  struct Case {
    ads::RegisterOrder order;
    std::vector<std::string> registered;
  };
  const Case cases[] = {
      {ads::RegisterOrder::IconFirst,
       {"images:Main", "icon:Icon", "choices:Choices", "headline:Headline", "cta:CallToAction", "advertiser:Advertiser"}},
      {ads::RegisterOrder::ChoicesFirst,
       {"images:Main", "choices:Choices", "icon:Icon", "headline:Headline", "cta:CallToAction", "advertiser:Advertiser"}},
  };
  for (const Case& c : cases) {
    // A fresh ad per case, because registered grows with each fill. Its new textures also show
    // that the second fill overwrote those of the first.
    RecordingAd ad;
    ads::NativeFill(ad, w_, c.order);
    EXPECT_EQ(ad.registered, c.registered);
    EXPECT_EQ(w_.adSecondImage->texture, ad.icon);
    EXPECT_EQ(w_.adChoices->texture, ad.choices);
    EXPECT_EQ(w_.adMainImage->texture, ad.images[0]);
    EXPECT_EQ(w_.adHeadline->text, "Headline");
    EXPECT_EQ(w_.adCallToActionTextInButton->text, "Install");
    EXPECT_EQ(w_.adAdvertiser->text, "Maker");
    // These four widgets are the ones a fill switches off for an absent part, so a complete ad has
    // to leave them on.
    for (engine::Component* widget : {static_cast<engine::Component*>(w_.adSecondImage.get()), static_cast<engine::Component*>(w_.adChoices.get()),
                                      static_cast<engine::Component*>(w_.adHeadline.get()), static_cast<engine::Component*>(w_.adAdvertiser.get())}) {
      EXPECT_TRUE(widget->enabled()) << widget->name();
    }
  }
}

// Three ads go through the same widgets. Switching off is one-way: a fill disables a widget whose
// part is absent but does not enable it again when a later ad has that part.
TEST_F(NativeFillTest, AbsentPartsSwitchTheirWidgetsOffForGood) {
  RecordingAd bare;
  bare.icon = nullptr;
  bare.advertiser.reset();
  ads::NativeFill(bare, w_);
  EXPECT_FALSE(w_.adSecondImage->enabled());
  EXPECT_FALSE(w_.adAdvertiser->enabled());
  EXPECT_TRUE(w_.adSecondImage->gameObject().activeSelf());  // the object stays shown
  EXPECT_TRUE(w_.adChoices->enabled());
  EXPECT_TRUE(w_.adHeadline->enabled());
  // An absent text is still written, as an empty string, in place of "scene Advertiser".
  EXPECT_EQ(w_.adAdvertiser->text, "");

  RecordingAd full;  // a later ad with every part leaves them off
  ads::NativeFill(full, w_);
  EXPECT_FALSE(w_.adSecondImage->enabled());
  EXPECT_FALSE(w_.adAdvertiser->enabled());
  // The new icon is put into the widget even though the widget stays off.
  EXPECT_EQ(w_.adSecondImage->texture, full.icon);

  RecordingAd noTexts;  // the call-to-action and the main image are never switched off
  noTexts.headline.reset();
  noTexts.callToAction.reset();
  noTexts.choices = nullptr;
  ads::NativeFill(noTexts, w_);
  EXPECT_FALSE(w_.adHeadline->enabled());
  EXPECT_FALSE(w_.adChoices->enabled());
  EXPECT_TRUE(w_.adCallToActionTextInButton->enabled());
  EXPECT_TRUE(w_.adMainImage->enabled());
}

TEST_F(NativeFillTest, AnAdWithoutImagesKeepsTheMainImageAndRegistersNoImageObjects) {
  RecordingAd first;
  ads::NativeFill(first, w_);
  RecordingAd noImages;
  noImages.images.clear();
  ads::NativeFill(noImages, w_);
  // The picture of the earlier ad stays, since a fill without images leaves the main image
  // untouched.
  EXPECT_EQ(w_.adMainImage->texture, first.images[0]);
  ASSERT_FALSE(noImages.registered.empty());
  // No order was passed to the fill, so this also shows that the default puts the icon first.
  EXPECT_EQ(noImages.registered.front(), "icon:Icon");
  // A search limited to position 0 returns 0 just when the entry begins with "images:".
  for (const auto& r : noImages.registered) EXPECT_NE(r.rfind("images:", 0), 0u) << r;
}

TEST_F(NativeFillTest, AMissingWidgetFailsAfterTheStepsBeforeIt) {
  // Destroying the object empties the Ref held in w_, and using it inside the fill raises
  // MissingObject.
  engine_.Destroy(w_.adAdvertiser->gameObject());
  RecordingAd ad;
  EXPECT_THROW(ads::NativeFill(ad, w_), engine::MissingObject);
  EXPECT_EQ(w_.adHeadline->text, "Headline");  // put before the advertiser
  // All widgets are filled before the first registration, so a failure while filling leaves the ad
  // without registered objects.
  EXPECT_TRUE(ad.registered.empty());
}

}  // namespace
