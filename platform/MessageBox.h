// Message boxes through SDL. With VEXAL_NO_DIALOGS=1 in the environment the
// box is written to standard error and answered without waiting (No to a
// question unless the caller says otherwise), so tests never block.
#pragma once

namespace Platform {
enum MessageBoxKind { MB_KIND_INFO, MB_KIND_WARNING, MB_KIND_ERROR };
// Texts are wide; shown with one "OK" button.
void ShowMessageBox(const wchar_t* title, const wchar_t* text, MessageBoxKind kind = MB_KIND_INFO);
// A Yes/No question with Yes as the default button. Without dialogs (or
// when the box cannot be shown or is closed) the answer is
// answerWithoutDialog, without waiting.
bool AskYesNo(const wchar_t* title, const wchar_t* text, bool answerWithoutDialog = false);
bool DialogsDisabled();
// The Yes/No box's two buttons (SDL_MessageBoxButtonData[2], button id 1 is
// Yes); returns the box's SDL flags. Exposed for the tests.
unsigned FillYesNoBox(void* sdlButtons);
}  // namespace Platform
