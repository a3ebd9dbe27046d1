// Public header of the platform module: include this from other modules.
#pragma once
#include "platform/GLWindow.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/Events.h"
#include "platform/Cursor.h"
#include "platform/LaunchUrl.h"
