#pragma once
// Breaks the layers on purpose: the backend client drawing through SDL.
#include "foundation/VanLog.h"

#include <SDL2/SDL.h>
#include <string>
