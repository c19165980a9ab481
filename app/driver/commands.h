#pragma once
// Groups of driver commands beyond the core set, each added by its own file.

#include "driver/driver.h"

namespace driver {

void AddInputCommands(Driver& driver);
void AddDeviceCommands(Driver& driver);
void AddRenderCommands(Driver& driver);

}  // namespace driver
