// Public header of the app module: include this from other modules.
#pragma once
#include "app/GameState.h"
#include "app/Lifecycle.h"
#include "app/LevelFlow.h"
#include "app/TimeControl.h"
#include "app/GameCommands.h"
#include "app/GameWindow.h"
#include "app/FramePacing.h"
