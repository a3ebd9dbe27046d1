// Public header of the sound module: include this from other modules.
#pragma once
#include "sound/SoundSystem.h"
