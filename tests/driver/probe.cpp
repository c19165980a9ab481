/*
 * Defines the static handle to the probe and registers its class with the engine.
 */
#include "probe.h"

engine::Ref<DriverProbe> DriverProbe::instance;
ENGINE_REGISTER(DriverProbe);
