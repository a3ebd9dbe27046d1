// Level flow, pause and menu glue: into a level, back to its start, out to
// the main menu with its background level, the pause page, the pause on
// minimise, the shot at the pointer and the menu rebuild after a resize.
// "In a level" means the world's zone index is not 0.
#pragma once

bool InLevel();

void StartCurrentLevel(bool newLevel);
void BeginLevel(int levelNumber);
void EndCurrentLevel();
void GotoMainMenu();
void ShowPauseOrMainPage();
void SetGamePaused(bool paused);
void TogglePauseMenu();
void OnFocusLost();
void RebuildMenus();
void FireMassAtCursor();
