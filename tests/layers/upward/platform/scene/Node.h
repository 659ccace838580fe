#pragma once
// Breaks the layers on purpose: the engine reaching up into the game.
#include "flow/Level.h"
#include "platform/scene/Math.h"
