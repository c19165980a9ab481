// The interface clips by name: each name plays the sound it is named for, on the interface
// source, both in the test scene and in the clip list the app ships.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "shocker/effect_clip.h"
#include "shocker_fixture.h"

namespace {

struct NamedClip {
  EffectClip clip;
  const char* file;
};

constexpr NamedClip kNamedClips[] = {
    {EffectClip::PanelOpen, "panel_open.wav"}, {EffectClip::Switch, "switch.wav"},
    {EffectClip::Click, "click.wav"},          {EffectClip::LeaveApp, "leave_app.wav"},
    {EffectClip::Question, "question.wav"},    {EffectClip::ColorPicker, "color_picker.wav"},
};

using EffectClips = ShockerScene;

TEST_F(EffectClips, EachNamePlaysItsSoundOnTheInterfaceSource) {
  Open();
  engine::AudioSource& interface = *SoundManager::instance->ListOfSources[SoundManager::kInterfaceSource];
  for (const NamedClip& c : kNamedClips) {
    SCOPED_TRACE(c.file);
    ShockSource().Stop();
    interface.SetVolume(0.2f);
    SoundManager::instance->PlayEffect(c.clip);
    ASSERT_TRUE(interface.clip());
    EXPECT_EQ(interface.clip()->name(), c.file);
    EXPECT_FLOAT_EQ(interface.volume(), 0.9f);
    EXPECT_TRUE(interface.isPlaying());
    EXPECT_FALSE(ShockSource().isPlaying());
  }
}

TEST(EffectClipList, TheShippedClipListHoldsEachNamedSoundAtItsIndex) {
  std::ifstream file(std::string(SHOCKER_ASSETS_DIR) + "/scenes/Autoload.json");
  ASSERT_TRUE(file) << "no autoload scene";
  const nlohmann::json doc = nlohmann::json::parse(file);
  nlohmann::json clips;
  // The sound manager's object is a top-level object of the persistent set.
  for (const auto& object : doc.at("objects")) {
    if (!object.contains("components")) continue;
    for (const auto& component : object.at("components")) {
      if (component.value("class", "") == "SoundManager") clips = component.at("fields").at("AudioClips");
    }
  }
  ASSERT_TRUE(clips.is_array()) << "no sound manager in the autoload scene";
  for (const NamedClip& c : kNamedClips) {
    const auto index = static_cast<size_t>(c.clip);
    ASSERT_LT(index, clips.size()) << c.file;
    EXPECT_EQ(clips.at(index).get<std::string>(), c.file) << "clip " << index;
  }
}

}  // namespace
