#include "platform/sim/sdk_screen.h"

#include <cmath>
#include <functional>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/sim/ad_simulator.h"
#include "platform/sim/first_network_sim.h"
#include "platform/ui/canvas.h"
#include "platform/ui/display.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"

namespace sim {

// A tap on an SDK view.
class SdkTapTarget : public engine::Component, public engine::PointerClickHandler {
 public:
  std::function<void()> onTap;
  void OnPointerClick(const engine::PointerEvent&) override {
    // Calling an empty std::function throws, so a target without an action ignores the tap.
    if (onTap) onTap();
  }
  static void Register(engine::ClassBuilder<SdkTapTarget>&) {}
};
ENGINE_REGISTER(SdkTapTarget);

namespace {

// Makes a child with a rect layout. With equal anchors, size is the child's own size; with anchors
// spread from 0 to 1 it is added to the parent's extent, so {0, 0} fills the parent and a negative
// value insets the child.
engine::GameObject& Child(engine::Engine& e, engine::GameObject& parent, const char* name, engine::Vec2 anchorMin,
                          engine::Vec2 anchorMax, engine::Vec2 size, engine::Vec2 position = {}, engine::Vec2 pivot = {0.5f, 0.5f}) {
  engine::GameObject& o = e.CreateObject(name, &parent);
  o.transform().MakeRect();
  engine::RectLayout& r = o.transform().rect();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.sizeDelta = size;
  r.anchoredPosition = position;
  r.pivot = pivot;
  return o;
}

engine::Image& Fill(engine::GameObject& o, engine::Color color) {
  auto* image = o.AddComponent<engine::Image>();
  image->color = color;
  return *image;
}

engine::Text& Label(engine::GameObject& o, const std::string& text, int size, engine::Color color, int alignment = 4,
                    bool bold = false) {
  auto* t = o.AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = alignment;
  t->bold = bold;
  return *t;
}

// Falls through to the rewarded video title for any format not named here; the second network's
// "rewarded-video" takes that path.
const char* FormatTitle(const FullScreenState& s) {
  if (s.format == "rewarded") return "Rewarded test ad";
  if (s.format == "app-open") return "App open test ad";
  if (s.format == "interstitial") return "Interstitial test ad";
  return "Rewarded video test ad";
}

}  // namespace

// Defined here rather than in the header, which only forward-declares the object types its refs
// point to.
SdkScreen::~SdkScreen() = default;

// Creates the layer on first use, and again if the ref has come back null. Callers should ask for
// it each time rather than keep the reference.
engine::GameObject& SdkScreen::Root() {
  if (engine::GameObject* root = root_.get()) return *root;
  engine::Engine& e = sim_.engine();
  engine::GameObject& root = e.CreateObject(kRootName);
  e.DontDestroyOnLoad(root);
  auto* canvas = root.AddComponent<engine::Canvas>();
  canvas->sortingOrder = kSortingOrder;
  const engine::Display& display = e.Service<engine::Display>();
  // The reference resolution equals the display size, so the sizes computed below are in display
  // pixels.
  canvas->referenceResolution = {static_cast<float>(display.width), static_cast<float>(display.height)};
  root_ = root;
  return root;
}

engine::GameObject& SdkScreen::MakeBanner(int id, bool second) {
  engine::Engine& e = sim_.engine();
  // Keeps the 320x50 shape at any height: a height of 100 gives a width of 640.
  const float h = sim_.BannerHeightPixels(), w = h * 320.f / 50.f;
  engine::GameObject& b = Child(e, Root(), second ? "SecondNetworkBanner" : "Banner", {0.5f, 0}, {0.5f, 0}, {w, h}, {0, 0}, {0.5f, 0});
  Fill(b, second ? engine::Color{0.13f, 0.16f, 0.22f, 1} : engine::Color{0.97f, 0.97f, 0.97f, 1});
  auto* tap = b.AddComponent<SdkTapTarget>();
  // The action holds a plain pointer to this screen, so the screen must outlive any tap on the
  // object.
  tap->onTap = [this] { sim_.Click(); };
  const engine::Color ink = second ? engine::Color{1, 1, 1, 1} : engine::Color{0.1f, 0.1f, 0.1f, 1};
  engine::GameObject& badge = Child(e, b, "TestAdBadge", {0, 1}, {0, 1}, {h * 1.3f, h * 0.34f}, {h * 0.08f, -h * 0.08f}, {0, 1});
  Fill(badge, {0.98f, 0.75f, 0.1f, 1});
  Label(Child(e, badge, "Text", {0, 0}, {1, 1}, {0, 0}), "Test Ad", static_cast<int>(h * 0.22f), {0.1f, 0.1f, 0.1f, 1}, 4, true);
  // The box is inset and then shifted by half the inset, which leaves it flush with the right and
  // bottom edges. For a height of 100 it is 600 by 70, while the badge takes 34 from 8 below the
  // top.
  Label(Child(e, b, "Headline", {0, 0}, {1, 1}, {-h * 0.4f, -h * 0.3f}, {h * 0.2f, -h * 0.15f}),
        second ? "Second network test banner 320x50" : "Nice job! This is a 320x50 test ad.", static_cast<int>(h * 0.26f), ink);
  // Keyed by the simulator's view id, which is how Refresh finds the object again; an entry whose
  // object has gone is overwritten.
  banners_[id] = b;
  return b;
}

// Builds the page with empty title, network and countdown texts. Refresh fills them in, because
// one page serves every full-screen ad in turn.
engine::GameObject& SdkScreen::MakePage() {
  engine::Engine& e = sim_.engine();
  const engine::Display& display = e.Service<engine::Display>();
  const float W = static_cast<float>(display.width), H = static_cast<float>(display.height);
  engine::GameObject& page = Child(e, Root(), "FullScreenAd", {0, 0}, {1, 1}, {0, 0});
  Fill(page, {0.08f, 0.09f, 0.12f, 1});
  auto* tap = page.AddComponent<SdkTapTarget>();
  tap->onTap = [this] { sim_.Click(); };

  engine::GameObject& badge = Child(e, page, "TestAdBadge", {0, 1}, {0, 1}, {W * 0.2f, H * 0.035f}, {W * 0.04f, -H * 0.03f}, {0, 1});
  Fill(badge, {0.98f, 0.75f, 0.1f, 1});
  Label(Child(e, badge, "Text", {0, 0}, {1, 1}, {0, 0}), "Test Ad", static_cast<int>(H * 0.022f), {0.1f, 0.1f, 0.1f, 1}, 4, true);

  pageTitle_ = Label(Child(e, page, "Title", {0, 0.5f}, {1, 0.5f}, {-W * 0.1f, H * 0.06f}, {0, H * 0.27f}), "", static_cast<int>(H * 0.04f),
                     {1, 1, 1, 1}, 4, true);
  pageLine_ = Label(Child(e, page, "Network", {0, 0.5f}, {1, 0.5f}, {-W * 0.1f, H * 0.04f}, {0, H * 0.21f}), "", static_cast<int>(H * 0.022f),
                    {0.75f, 0.8f, 0.9f, 1});
  // A 16:9 box: a display 1000 wide gives 840 by 472.5.
  engine::GameObject& picture = Child(e, page, "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {W * 0.84f, W * 0.84f * 9 / 16}, {0, 0});
  picture.AddComponent<engine::RawImage>()->texture = MakeTestMainImage(3);
  countdown_ = Label(Child(e, page, "Countdown", {0, 0.5f}, {1, 0.5f}, {-W * 0.1f, H * 0.05f}, {0, -H * 0.2f}), "", static_cast<int>(H * 0.028f),
                     {1, 0.85f, 0.3f, 1});

  const float c = W * 0.12f;
  engine::GameObject& close = Child(e, page, "Close", {1, 1}, {1, 1}, {c, c}, {-W * 0.03f, -W * 0.03f}, {1, 1});
  Fill(close, {1, 1, 1, 0.92f});
  auto* closeTap = close.AddComponent<SdkTapTarget>();
  closeTap->onTap = [this] { sim_.CloseFullScreen(); };
  Label(Child(e, close, "X", {0, 0}, {1, 1}, {0, 0}), "X", static_cast<int>(c * 0.55f), {0.1f, 0.1f, 0.1f, 1}, 4, true);
  page_ = page;
  return page;
}

void SdkScreen::Refresh() {
  const auto& banners = sim_.banners_;
  const auto& full = sim_.fullScreen();
  bool any = full.has_value();
  for (const auto& b : banners) any = any || b.state.visible;
  if (!any && !root_) return;  // nothing has ever been drawn: no layer yet

  // Banner views.
  for (auto it = banners_.begin(); it != banners_.end();) {
    bool live = false;
    for (const auto& b : banners) live = live || b.id == it->first;
    if (!live) {
      if (engine::GameObject* o = it->second.get()) sim_.engine().Destroy(*o);
      it = banners_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& b : banners) {
    auto it = banners_.find(b.id);
    engine::GameObject* o = it == banners_.end() ? nullptr : it->second.get();
    if (!o && !b.state.visible) continue;
    if (!o) o = &MakeBanner(b.id, b.state.network == Network::Second);
    if (o->activeSelf() != b.state.visible) o->SetActive(b.state.visible);
  }

  // The full-screen page.
  engine::GameObject* page = page_.get();
  if (full && !page) page = &MakePage();
  if (page && page->activeSelf() != full.has_value()) page->SetActive(full.has_value());
  if (full && page) {
    pageTitle_->text = FormatTitle(*full);
    pageLine_->text = std::string(full->network == Network::First ? "First" : "Second") + " ad network - tap to visit, X to close";
    if (full->rewardOnClose) {
      countdown_->text = "Reward when the video closes";
    } else if (!full->rewardable) {
      countdown_->text = "";
    } else if (full->earned) {
      countdown_->text = "Reward earned";
    } else {
      const int left = static_cast<int>(std::ceil(AdSimulator::kRewardCountdown - full->shownFor));
      countdown_->text = "Reward in " + std::to_string(left < 1 ? 1 : left) + " s";
    }
  }
}

}  // namespace sim
