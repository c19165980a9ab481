#include "platform/sim/sdk_screen.h"

#include "platform/sim/ad_simulator.h"

namespace sim {

SdkScreen::~SdkScreen() = default;

void SdkScreen::Refresh() {}

}  // namespace sim
