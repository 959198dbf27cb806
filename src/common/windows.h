// Both halves of the window helpers at once, for the files that still want them together.
#pragma once

#include "placement.h"
#include "window_registry.h"
