// Public header of the core module: include this from other modules.
#pragma once

#include "core/CString.h"
#include "core/Command.h"
#include "core/CommandArgs.h"
#include "core/Console.h"
#include "core/ConsoleVar.h"
#include "core/ConsoleVars.h"
#include "core/File.h"
#include "core/Image.h"
#include "core/Localisation.h"
#include "core/Log.h"
#include "core/Maths.h"
#include "core/Random.h"
#include "core/RefCount.h"
#include "core/Timer.h"
