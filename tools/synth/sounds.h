#pragma once
// The game's sounds, each made from nothing but arithmetic and a fixed seed, so every build
// writes the same files. Samples are mono at kRate, within -1..1.

#include "dsp.h"

namespace synth {

Buffer Shock0();  // loops
Buffer Shock1();  // loops
Buffer Click();
Buffer MenuClick();
Buffer SkinPick();
Buffer Toggle();
Buffer Answer();
Buffer Switch();
Buffer PanelOpen();
Buffer LeaveApp();
Buffer Question();
Buffer ColorPicker();
Buffer BackgroundMusic();  // loops

}  // namespace synth
