/*
 * Starts the analytics SDK with a key chosen at start-up and forwards origin reports to it. Both
 * paths go through AnalyticsOf, which throws std::logic_error when the engine has no analytics
 * service.
 */
#include "services/flurry_starter.h"

#include <stdexcept>

#include "platform/application/settings.h"
#include "platform/engine/engine.h"
#include "platform/sdk/analytics.h"

namespace {

sdk::Analytics& AnalyticsOf(engine::Engine& engine) {
  auto* analytics = engine.FindService<sdk::Analytics>();
  if (!analytics) throw std::logic_error("this run has no analytics SDK");
  return *analytics;
}

}  // namespace

void FlurryStarter::Start() {
  const sdk::AnalyticsOptions options = sdk::AnalyticsBuilder().WithCrashReporting(true).WithLogs(true).Build();
  const auto* settings = engine().FindService<application::Settings>();
  // A non-empty settings key wins. With no settings service, or an empty key there, the field's
  // value is passed on, be it from scene data or the default placeholder.
  const std::string& key = settings && !settings->analyticsKey.empty() ? settings->analyticsKey.Reveal() : FLURRY_API_KEY;
  AnalyticsOf(engine()).Start(options, key);
}

void FlurryStarter::FlurryCall(engine::Engine& engine, const std::string& what, const std::string& what1) {
  AnalyticsOf(engine).AddOrigin(what, what1);
}

void FlurryStarter::Register(engine::ClassBuilder<FlurryStarter>& c) {
  // Scene data may set the key; reading it back tells only whether one is there.
  c.property<std::string>(
      "FLURRY_API_KEY", [](const FlurryStarter& f) { return f.FLURRY_API_KEY.empty() ? std::string("(not set)") : std::string("(hidden)"); },
      [](FlurryStarter& f, std::string key) { f.FLURRY_API_KEY = std::move(key); });
  // The registry gets the instance wrapper, which supplies the engine that the static FlurryCall
  // takes as a parameter.
  c.op("FlurryCall", &FlurryStarter::FlurryCallHere);
}

ENGINE_REGISTER(FlurryStarter);
