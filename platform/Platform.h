// Public header of the platform module: include this from other modules.
#pragma once
#include "platform/GLWindow.h"
