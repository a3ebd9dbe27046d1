// Public header of the world module: include this from other modules.
#pragma once

#include "world/Blob.h"
#include "world/Blobiverse.h"
#include "world/Brain.h"
#include "world/LevelGeom.h"
#include "world/ScorePair.h"
#include "world/LevelSetup.h"
#include "world/ScriptSequence.h"
#include "world/Zones.h"
