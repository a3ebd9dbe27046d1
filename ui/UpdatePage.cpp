// Update prompt seam: the control set and the "update" binding set.
#include "ui/UpdatePage.h"

#include "core/KeyBindings.h"

CControlSet* GetUpdateControlSet()
{
    static CControlSet set;
    return &set;
}

void BuildUpdatePage(bool show)
{
    GetUpdateControlSet()->Activate();
    if (show)
        ShowUpdatePage();
}

void ShowUpdatePage() { CKeyBindings::ActivateSet(L"update"); }
void HideUpdatePage() { CKeyBindings::DeactivateSet(L"update"); }
