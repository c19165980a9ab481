// Writes the game's sounds as WAV files into the folder named on the command line.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "sounds.h"
#include "wav_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: synth OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::vector<std::pair<const char*, std::function<synth::Buffer()>>> sounds = {
      {"shock_0.wav", synth::Shock0},
      {"shock_1.wav", synth::Shock1},
      {"click.wav", synth::Click},
      {"menu_click.wav", synth::MenuClick},
      {"skin_pick.wav", synth::SkinPick},
      {"toggle.wav", synth::Toggle},
      {"answer.wav", synth::Answer},
      {"switch.wav", synth::Switch},
      {"panel_open.wav", synth::PanelOpen},
      {"leave_app.wav", synth::LeaveApp},
      {"question.wav", synth::Question},
      {"color_picker.wav", synth::ColorPicker},
      {"bg_music.wav", synth::BackgroundMusic},
  };
  try {
    std::filesystem::create_directories(folder);
    for (const auto& [name, make] : sounds) synth::WriteWav16(folder / name, make());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "synth: %s\n", e.what());
    return 1;
  }
  return 0;
}
