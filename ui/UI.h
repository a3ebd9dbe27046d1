// Public header of the ui module: include this from other modules.
#pragma once
#include "ui/Controls.h"
#include "ui/ControlSet.h"
#include "ui/AchievementsScreen.h"
#include "ui/MenuPages.h"
#include "ui/MainMenu.h"
#include "ui/SplashScreen.h"
#include "ui/UpdatePage.h"
#include "ui/AchievementNotices.h"
