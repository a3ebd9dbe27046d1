// The update prompt: a third control set with one page and the binding set
// "update", shown when the version reply names a newer version.
#pragma once

#include "ui/ControlSet.h"

CControlSet* GetUpdateControlSet();
void BuildUpdatePage(bool show);
void ShowUpdatePage();
void HideUpdatePage();
