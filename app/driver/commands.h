#pragma once
// Groups of driver commands, each added by its own file.

#include "driver/driver.h"

namespace driver {

void AddTimeCommands(Driver& driver);
void AddObjectCommands(Driver& driver);
void AddSessionCommands(Driver& driver);
void AddInputCommands(Driver& driver);
void AddDeviceCommands(Driver& driver);
void AddRenderCommands(Driver& driver);
void AddMemoryCommands(Driver& driver);
void AddAdsCommands(Driver& driver);

}  // namespace driver
