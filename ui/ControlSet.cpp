// Control set seam: keeps the active flag; pages and dispatch come with the
// control library.
#include "ui/ControlSet.h"

void CControlBase::SetLabel(const wchar_t*) {}

void CControlSet::Update(float) {}
void CControlSet::Render(IBlobRenderer*) {}
void CControlSet::OnMouseButton(int, bool, int, int) {}
void CControlSet::OnMouseMove(int, int) {}
void CControlSet::OnMouseDelta(int, int) {}
void CControlSet::Reset() { active = false; }
void CControlSet::ResetInput() {}
