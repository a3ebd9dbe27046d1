// Public header of the progress module: include this from other modules.
#pragma once

#include "progress/Achievements.h"
#include "progress/PlayerStats.h"
#include "progress/ScoreFiles.h"
