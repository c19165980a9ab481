// Driver commands for the simulated ad networks, the analytics and app-services SDKs, and
// the local clock the game reads.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "driver/command_support.h"
#include "driver/commands.h"
#include "platform/application/app_services.h"
#include "platform/engine/engine.h"
#include "platform/sim/ad_simulator.h"
#include "platform/sim/second_network_sim.h"

namespace driver {

namespace {

// 100 years of 365.25 days, for one step of the clock, and ten times that for all of them.
constexpr double kMaxClockStepSeconds = 100 * 365.25 * 86400;
constexpr long long kMaxClockShiftMs = 10 * static_cast<long long>(kMaxClockStepSeconds) * 1000;

// Throws rather than returning null, so handlers can use the reference unchecked; the error ends
// the command and is printed as its output line.
sim::AdSimulator& AdsOf(Driver& d) {
  auto* ads = d.engine().FindService<sim::AdSimulator>();
  if (!ads) throw CommandError("this run has no simulated ad networks");
  return *ads;
}


// Choice returns the word's position in the list, so "yes" gives 0 and therefore true. A word that
// is neither yes nor no throws instead of counting as no.
bool YesNo(const Command& c, size_t index, const char* what) { return Choice(c, index, what, {"yes", "no"}) == 0; }

int Frames(const std::string& n) {
  if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos) {
    throw CommandError("the delay must be a whole number of frames, not \"" + n + "\"");
  }
  return std::stoi(n);
}


// Builds the answer to a bare "ads". An unset unit or setting is printed as null rather than left
// out, so entries of one list have the same keys.
Json AdsJson(sim::AdSimulator& ads) {
  Json requests = Json::array();
  for (const sim::LoadRecord& r : ads.TakeRequests()) {
    requests.push_back(Json{{"network", sim::NetworkName(r.network)},
                            {"format", r.format},
                            {"unit", Optional(r.unit)},
                            {"setting", Optional(r.setting)},
                            {"frame", r.frame}});
  }
  // Visibility is printed as a field, not used as a filter, so a hidden view in the list still
  // appears.
  Json views = Json::array();
  for (const sim::BannerViewState& v : ads.bannerViews()) {
    views.push_back(Json{{"network", sim::NetworkName(v.network)}, {"unit", Optional(v.unit)}, {"visible", v.visible}});
  }
  // Stays null when no full-screen ad is up; the "screen" key is printed either way.
  Json screen = nullptr;
  if (const auto& s = ads.fullScreen()) {
    screen = Json{{"network", sim::NetworkName(s->network)}, {"format", s->format}, {"unit", Optional(s->unit)}};
  }
  return Json{{"ads", Json{{"requests", requests},
                           {"sdkInits", Json{{"first", ads.firstInits()}, {"second", ads.secondInits()}}},
                           {"bannerViews", views},
                           {"screen", screen}}}};
}

// What the SDKs hold beyond the contract's `ads` output.
Json StateJson(sim::AdSimulator& ads) {
  // The downcast is not checked at run time, so second() must really be a SecondNetworkSim; with
  // another implementation behind it the reads below would be undefined behaviour.
  auto& second = static_cast<sim::SecondNetworkSim&>(ads.second());
  Json screen = nullptr;
  if (const auto& s = ads.fullScreen()) {
    screen = Json{{"network", sim::NetworkName(s->network)}, {"format", s->format}, {"unit", Optional(s->unit)},
                  {"rewardable", s->rewardable}, {"earned", s->earned}};
  }
  // "paused" has three outcomes: true or false once a value is held, and null while there is none.
  return Json{{"adsState",
               Json{{"delay", ads.delay()},
                    {"screen", screen},
                    {"second", Json{{"initialised", second.initialised()},
                                    {"videoInitialised", second.videoInitialised()},
                                    {"trackingNetwork", second.trackingNetwork()},
                                    {"paused", second.paused() ? Json(*second.paused()) : Json(nullptr)},
                                    {"pauseCalls", second.pauseCalls()},
                                    {"videoAvailable", second.videoAvailable()},
                                    {"interstitialReady", second.IsInterstitialReady()}}}}}};
}

// Splits the time into a calendar day and the time since midnight. Rounding down, not towards
// zero, keeps the second part non-negative even for times before 1970. Fractions of a second are
// dropped, so 09:05:07.900 ends in T09:05:07.
std::string ClockText(application::LocalTime t) {
  const auto day = std::chrono::floor<std::chrono::days>(t);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::seconds>(t - day)};
  char text[96];
  // The casts match each argument to its format specifier, since the chrono count types differ
  // between platforms.
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<long>(hms.hours().count()),
                static_cast<long>(hms.minutes().count()), static_cast<long>(hms.seconds().count()));
  return text;
}

}  // namespace

void AddAdsCommands(Driver& d) {
  d.AddCommand("ads", [&d](Command& c) {
    sim::AdSimulator& ads = AdsOf(d);
    if (c.args.empty()) {
      c.Print(AdsJson(ads));
      return;
    }
    const std::string& verb = c.args[0].text;
    if (verb == "state") {
      c.ExpectArgs(1, 1);
      c.Print(StateJson(ads));
      return;
    }
    if (verb == "answer") {
      c.ExpectArgs(3, 3);
      static constexpr sim::Answer kAnswers[] = {sim::Answer::Fill, sim::Answer::Fail, sim::Answer::Silent};
      const sim::Answer answer = kAnswers[Choice(c, 2, "the answer", {"fill", "fail", "silent"})];
      try {
        ads.SetAnswer(c.args[1].text, answer);
      } catch (const std::invalid_argument& e) {
        throw CommandError(e.what());
      }
    } else if (verb == "delay") {
      c.ExpectArgs(2, 2);
      ads.SetDelay(Frames(c.args[1].text));
    } else if (verb == "duplicate") {
      c.ExpectArgs(2, 2);
      ads.SetDuplicate(YesNo(c, 1, "duplicate"));
    } else if (verb == "content") {
      c.ExpectArgs(3, 3);
      const size_t part = Choice(c, 1, "the part", {"headline", "icon", "choices", "advertiser", "images"});
      ads.SetContent(static_cast<sim::AdPart>(part), Choice(c, 2, "the content", {"present", "absent"}) == 0);
    } else if (verb == "video") {
      c.ExpectArgs(2, 3);
      if (c.args[1].text == "available") {
        c.ExpectArgs(3, 3);
        ads.SetVideoAvailable(YesNo(c, 2, "the availability"));
      } else if (c.args[1].text == "unavailable") {
        c.ExpectArgs(2, 2);
        ads.ReportVideoUnavailable();
      } else {
        throw CommandError("ads video takes available yes/no or unavailable");
      }
    } else if (verb == "fail-open") {
      c.ExpectArgs(2, 2);
      ads.SetFailOpen(YesNo(c, 1, "fail-open"));
    } else if (verb == "close") {
      c.ExpectArgs(1, 1);
      if (!ads.CloseFullScreen()) throw CommandError("no SDK full-screen ad is on screen");
    } else if (verb == "earn") {
      c.ExpectArgs(1, 1);
      const auto& screen = ads.fullScreen();
      if (!screen || screen->network != sim::Network::First || !screen->rewardable) {
        throw CommandError("no rewarded ad of the first network is on screen");
      }
      if (!ads.EarnReward()) throw CommandError("the reward of the ad on screen has been earned already");
    } else if (verb == "click") {
      c.ExpectArgs(1, 1);
      if (!ads.Click()) throw CommandError("no SDK ad is on screen to click");
    } else if (verb == "refresh") {
      c.ExpectArgs(2, 2);
      const sim::Answer answer = Choice(c, 1, "the refresh", {"fill", "fail"}) == 0 ? sim::Answer::Fill : sim::Answer::Fail;
      if (!ads.RefreshBanners(answer)) throw CommandError("no standard banner is on screen to refresh");
    } else if (verb == "event") {
      c.ExpectArgs(3, 4);
      const auto kind = static_cast<sim::EventKind>(Choice(c, 1, "the event", {"close", "click", "availability"}));
      sim::EventDelivery delivery;
      const size_t how = Choice(c, 2, "the delivery", {"deliver", "drop", "delay"});
      c.ExpectArgs(how == 2 ? 4 : 3, how == 2 ? 4 : 3);
      delivery.drop = how == 1;
      if (how == 2) delivery.delay = Frames(c.args[3].text);
      ads.SetEventDelivery(kind, delivery);
    } else {
      throw CommandError("ads takes nothing, answer, delay, duplicate, content, video, fail-open, close, earn, click, refresh, event "
                         "or state, not \"" +
                         verb + "\"");
    }
    c.Print(Json{{"ads", c.rest}, {"ok", true}});
  });

  d.AddCommand("clock", [&d](Command& c) {
    c.ExpectArgs(2, 2);
    if (c.args[0].text != "advance") throw CommandError("clock takes advance S");
    const double seconds = ParseSeconds(c.args[1].text, "the clock's step");
    // Steps and the shift they add up to stay within bounds that keep the clock a calendar
    // date with a four-digit year, far inside what milliseconds in 64 bits can hold.
    if (seconds > kMaxClockStepSeconds) {
      throw CommandError("the clock's step must be at most " + Number(kMaxClockStepSeconds).dump() +
                         " s (100 years), not " + Number(seconds).dump());
    }
    auto* app = d.engine().FindService<application::SwitchableAppServices>();
    if (!app) throw CommandError("this run has no switchable app services");
    const std::chrono::milliseconds step(std::llround(seconds * 1000));
    if (app->clockShift().count() + step.count() > kMaxClockShiftMs) {
      throw CommandError("the clock may be moved at most " + std::to_string(kMaxClockShiftMs / 1000) +
                         " s (1000 years) ahead in all; it is " + std::to_string(app->clockShift().count() / 1000) +
                         " s ahead already");
    }
    app->ShiftClock(step);
    c.Print(Json{{"clock", ClockText(app->Now())}});
  });

  d.AddCommand("analytics", [&d](Command& c) {
    c.ExpectArgs(0, 0);
    const sim::AnalyticsRecord r = AdsOf(d).analyticsRecord();
    Json origins = Json::array();
    for (const auto& [name, version] : r.origins) origins.push_back(Json{{"name", name}, {"version", version}});
    c.Print(Json{{"analytics", Json{{"started", r.started},
                                    {"apiKeySet", r.apiKeySet},
                                    {"crashReporting", r.crashReporting},
                                    {"logging", r.logging},
                                    {"origins", origins}}}});
  });

  d.AddCommand("services", [&d](Command& c) {
    c.ExpectArgs(2, 2);
    if (c.args[0].text != "deps") throw CommandError("services takes deps available, missing or unavailable-other");
    static constexpr sdk::DependencyStatus kStatus[] = {sdk::DependencyStatus::Available, sdk::DependencyStatus::UnavailableMissing,
                                                        sdk::DependencyStatus::UnavailableOther};
    AdsOf(d).SetDependencyAnswer(kStatus[Choice(c, 1, "the dependency status", {"available", "missing", "unavailable-other"})]);
    c.Print(Json{{"services", c.rest}, {"ok", true}});
  });
}

}  // namespace driver
