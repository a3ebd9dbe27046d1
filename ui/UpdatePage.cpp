// The update prompt (see UpdatePage.h).
#include "ui/UpdatePage.h"

#include <algorithm>

#include "core/Command.h"
#include "core/KeyBindings.h"
#include "core/Log.h"
#include "render/AssetStore.h"
#include "render/RenderDevice.h"

namespace {

// The layout's factors as the single-precision values they were written in.
const double kTitleRow = double(0.69f);
const double kRowStep = double(0.05f);
// In a view 1000 pixels high row 0 lies at 555 and row 6 at 249: 0.555 - 6 * 0.05 leaves 255, less
// one more pixel for each row.
const double kFirstRow = double(0.55500007f);

// Row k of the text and button column, in pixels from the bottom.
int Row(float H, int k) { return int((kFirstRow - kRowStep * k) * double(H) - k); }

// One line of the prompt. Tooltip and command are read only for buttons, so text rows leave them
// null.
struct Item
{
    bool button;
    int fontSlot;
    const wchar_t* label;
    const wchar_t* tooltip;
    const wchar_t* command;
    int row;   // -1: the title row
};

// Rows 2, 4 and 5 are unused and leave the gaps that set the question apart from the text above it
// and the buttons below.
const Item kItems[] = {
    {false, 7, L"Menu_UpdateVexalTitle", nullptr, nullptr, -1},
    {false, 6, L"Menu_UpdateVexal1", nullptr, nullptr, 0},
    {false, 6, L"Menu_UpdateVexal2", nullptr, nullptr, 1},
    {false, 6, L"Menu_UpdateVexalQ", nullptr, nullptr, 3},
    {true, 6, L"Menu_DownloadNow", L"Roll_DownloadNow", L"updateVexal", 6},
    {true, 6, L"Menu_DownloadLater", L"Roll_DownloadLater", L"updateVexal 0", 7},
};

} // namespace

// Returned by reference because building the page assigns a new one through it.
CSmartPtr<CControlPage>& GetUpdatePage()
{
    static CSmartPtr<CControlPage> page;
    return page;
}

CControlSet* GetUpdatePageControlSet()
{
    static CControlSet set;
    return &set;
}

void BuildUpdatePage(const CSmartPtr<CCommandController>& controller, bool show)
{
    CControlSet* set = GetUpdatePageControlSet();
    // The set outlives each build, so the old page is taken out first; otherwise every rebuild
    // would add another.
    set->ClearPages();

    int W = 0, H = 0;
    if (GLRenderDevice* device = GetRenderDevice())
    {
        W = device->GetViewWidth();
        H = device->GetViewHeight();
    }
    else
        CLog::Printf(L"IBlobRenderer::GetViewSize() - GetRenderDevice is NULL");
    // Without a device both sizes are still 0; the minimum of 1 keeps the page and row sizes
    // positive.
    W = std::max(W, 1);
    H = std::max(H, 1);
    const float h = float(H);
    const int rowH = std::max(1, int(kRowStep * double(h)));
    const int cx = int(W / 2.0);
    // Half of the 360-pixel button width to the left of the middle, which centres the button: 332
    // in a view 1024 wide. Text is placed at the middle itself.
    const int bx = int(W / 2.0 - 180.0);

    CControlPage* page = new CControlPage;
    GetUpdatePage() = page;   // the previous page goes with its last reference
    page->Hide();
    page->SetPosition(0, 0);
    page->SetSize(W, H);
    page->SetDim(true, 0.7f);
    page->SetFadeSpeed(4.0f);
    set->AddPage(page);

    CAssetStore* store = CAssetStore::Get();
    for (const Item& item : kItems)
    {
        // The casts give both branches one type, which the conditional operator needs since the
        // two classes are different.
        CControlBase* control = item.button ? static_cast<CControlBase*>(new CExecRegion(controller))
                                            : static_cast<CControlBase*>(new CControlText);
        const int y = item.row < 0 ? int(kTitleRow * double(h)) : Row(h, item.row);
        control->SetPosition(item.button ? bx : cx, y);
        if (item.button)
            control->SetSize(360, rowH);
        control->SetFont(store->GetFont(item.fontSlot));
        control->SetAlignment(0);
        control->SetLabel(item.label, true);
        if (item.button)
        {
            // Valid because the same flag chose CExecRegion when the control was made above.
            CExecRegion* region = static_cast<CExecRegion*>(control);
            region->SetCommand(item.command);
            region->SetLeavesPage(true);   // both answers close the prompt
            region->SetTooltip(item.tooltip);
        }
        page->AddControl(control);
    }

    // The set becomes active even when the page stays hidden, so showing it later needs only the
    // page and its key bindings.
    set->Activate();
    if (show)
        ShowUpdatePage();
}

void BuildUpdatePage(bool show) { BuildUpdatePage(GetCommandController(), show); }

void ShowUpdatePage()
{
    // The pointer is null until the first build; the binding set is activated regardless.
    if (CControlPage* page = GetUpdatePage().Get())
        page->Show();
    CKeyBindings::ActivateSet(L"update");
}

void HideUpdatePage()
{
    if (CControlPage* page = GetUpdatePage().Get())
        page->Hide();
    CKeyBindings::DeactivateSet(L"update");
}
