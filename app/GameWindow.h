// The program's entry, its one window and the frame loop: per-user folders,
// log hooks, the single-instance check, switches and the fullscreen question,
// window (re-)creation, the paced frame loop, and the window procedure that
// turns window messages into key events, pointer updates and clicks.
#pragma once

#include <cstdint>

struct WindowMessage;

// The whole program; returns the process exit code.
int GameMain(int argc, char** argv);

void SetDeviceVSync(bool on);
// The window's opaque handle, null while none exists.
void* GetGameWindowHandle();
void OnWindowResized(int width, int height);
// Logs "App exiting -- bye!", ends the frame loop after this pass and clears appRunning.
void RequestAppExit();
// Ends the frame loop after this pass without clearing appRunning (window re-creation).
void PostQuit();

void SetCursorVisible(bool visible);
void ShowCursorIfHidden();
void HideCursorUnlessWanted();
void ShowMenuCursor();
void HideMenuCursor();

// The window procedure.
void HandleWindowMessage(const WindowMessage& msg);

void HandleKeyDown(int code, bool isVirtualKey);
void HandleKeyUp(int virtualKey);
bool HandleMouseButtonDown();
void HandleMouseButtonUp();
void HandleMouseMove(int y, int x);
int TranslateVirtualKey(int virtualKey);
bool IsCharacterKey(int virtualKey);

// Last pointer position in client pixels (y down), as stored by HandleMouseMove.
int GetPointerX();
int GetPointerY();

// Opens an http:// or https:// address in the user's browser; anything else
// is refused with a log line.
bool ShellOpen(const wchar_t* address);
