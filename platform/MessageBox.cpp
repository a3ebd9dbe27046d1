// Message boxes through SDL, or standard error when dialogs are disabled.
#include "platform/MessageBox.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/CString.h"

namespace Platform {

bool DialogsDisabled() {
    const char* v = getenv("VEXAL_NO_DIALOGS");
    return v && strcmp(v, "1") == 0;
}

namespace {
Uint32 Flags(MessageBoxKind kind) {
    switch (kind) {
        case MB_KIND_WARNING: return SDL_MESSAGEBOX_WARNING;
        case MB_KIND_ERROR: return SDL_MESSAGEBOX_ERROR;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}
std::string U8(const wchar_t* t) { return t ? CString(t).ToUTF8() : std::string(); }
}  // namespace

void ShowMessageBox(const wchar_t* title, const wchar_t* text, MessageBoxKind kind) {
    std::string t = U8(title), m = U8(text);
    if (DialogsDisabled()) {
        fprintf(stderr, "[%s] %s\n", t.c_str(), m.c_str());
        fflush(stderr);
        return;
    }
    if (SDL_ShowSimpleMessageBox(Flags(kind), t.c_str(), m.c_str(), nullptr) != 0) {
        fprintf(stderr, "[%s] %s\n", t.c_str(), m.c_str());
        fflush(stderr);
    }
}

// Yes is the default button (Return), as in a Windows Yes/No box; Escape
// answers No. SDL has no question icon: the information kind is the nearest
// (X11 draws none of them).
unsigned FillYesNoBox(void* sdlButtons) {
    SDL_MessageBoxButtonData* buttons = static_cast<SDL_MessageBoxButtonData*>(sdlButtons);
    buttons[0].buttonid = 0;
    buttons[0].text = "No";
    buttons[0].flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[1].buttonid = 1;
    buttons[1].text = "Yes";
    buttons[1].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    return SDL_MESSAGEBOX_INFORMATION;
}

bool AskYesNo(const wchar_t* title, const wchar_t* text, bool answerWithoutDialog) {
    std::string t = U8(title), m = U8(text);
    if (DialogsDisabled()) {
        fprintf(stderr, "[%s] %s -> %s\n", t.c_str(), m.c_str(), answerWithoutDialog ? "Yes" : "No");
        fflush(stderr);
        return answerWithoutDialog;
    }
    SDL_MessageBoxButtonData buttons[2];
    SDL_MessageBoxData data;
    memset(&data, 0, sizeof data);
    data.flags = FillYesNoBox(buttons);
    data.title = t.c_str();
    data.message = m.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int hit = -1;
    if (SDL_ShowMessageBox(&data, &hit) != 0 || hit < 0) return answerWithoutDialog;
    return hit == 1;
}

}  // namespace Platform
