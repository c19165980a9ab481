/*
 * Defines the probe's shared journal pointer and registers its class.
 */
#include "ui_fixture.h"

std::vector<std::string>* PointerProbe::journal = nullptr;
ENGINE_REGISTER(PointerProbe);
