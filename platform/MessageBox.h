// Message boxes through SDL. With VEXAL_NO_DIALOGS=1 in the environment the
// box is written to standard error and answered with its default, so tests
// never block.
#pragma once

namespace Platform {
enum MessageBoxKind { MB_KIND_INFO, MB_KIND_WARNING, MB_KIND_ERROR };
// Texts are wide; shown with one "OK" button.
void ShowMessageBox(const wchar_t* title, const wchar_t* text, MessageBoxKind kind = MB_KIND_INFO);
// A Yes/No question; the answer is defaultYes when no dialog may be shown.
bool AskYesNo(const wchar_t* title, const wchar_t* text, bool defaultYes = false);
bool DialogsDisabled();
}  // namespace Platform
