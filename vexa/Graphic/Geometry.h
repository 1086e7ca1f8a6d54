#pragma once
// The geometry records live with the engine's shared types.

#include "vexa/Auxiliary/Geometry.h"
