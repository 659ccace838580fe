#pragma once
// Keeps to the layers: the game may use every layer below it.
#include "backend/Client.h"
#include "platform/scene/Node.h"
