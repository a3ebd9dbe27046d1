// The game's own console commands (fire, time warp, zoom, pause, level
// changes, menus, exit, screenshots) and the renderLOD change callback.
#pragma once

// Registers the twenty commands with the command controller.
void RegisterGameCommands();
