#pragma once
// Starting a native ad load with a placement's three handlers, attached for the placement's
// own component (the network drops an answer whose component is gone, with a log line).

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/first_network.h"
#include "services/answer_guard.h"

namespace ads {

// The first network as the engine provides it; throws MissingObject when there is none.
sdk::FirstNetwork& Network(engine::Engine& engine);

// Starts the network's SDK; its completion notice does nothing.
void InitializeNetwork(engine::Component& owner);

// The loader that delivered an ad is kept in `keep` for as long as the placement keeps the ad:
// clicks on the ad's registered parts arrive through it. The load is a new request of the
// chain's `guard`: only its first answer reaches `loaded` or `failed`, and none once a newer
// request has replaced it; left unanswered, the watchdog counts it as `failed`.
template <class C>
void StartNativeLoad(C& owner, services::AnswerGuard& guard, const std::string& unit, void (C::*loaded)(std::shared_ptr<sdk::NativeAd>),
                     void (C::*failed)(), void (C::*clicked)(), std::shared_ptr<sdk::NativeAdLoader> C::*keep) {
  std::shared_ptr<sdk::NativeAdLoader> loader = Network(owner.engine()).CreateNativeAdLoader(unit);
  C* self = &owner;
  const uint64_t request = guard.Next(unit, services::Now(owner), [self, failed] { (self->*failed)(); });
  std::weak_ptr<sdk::NativeAdLoader> weak = loader;
  loader->OnNativeAdLoaded.Subscribe(owner, guard.Answer(request, owner, [self, loaded, keep, weak](std::shared_ptr<sdk::NativeAd> ad) {
    if (auto delivering = weak.lock()) self->*keep = std::move(delivering);
    (self->*loaded)(std::move(ad));
  }));
  loader->OnAdFailedToLoad.Subscribe(owner, guard.Answer(request, owner, [self, failed](const sdk::AdError&) { (self->*failed)(); }));
  loader->OnNativeAdClicked.Subscribe(owner, [self, clicked] { (self->*clicked)(); });
  loader->LoadAd(sdk::AdRequest{});
}

}  // namespace ads
