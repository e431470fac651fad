/*
 * Keeps a progress bar's limits and position in the window's Control state, with curSel holding
 * the position. Changes to either clamp the position between the smaller and the larger limit, so
 * reversed limits work too. Without a Control, setters do nothing and getters give 0.
 */
#include <mfc/CProgressCtrl.h>

#include <mfc/Format.h>

#include "WindowState.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

void CProgressCtrl::SetRange32(int lower, int upper)
{
    if (qenmfc::detail::Control* c = state()) {
        c->rangeLow = lower;
        c->rangeHigh = upper;
        c->curSel = std::clamp(c->curSel, std::min(lower, upper), std::max(lower, upper));
    }
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    const qenmfc::detail::Control* c = state();
    lower = c ? c->rangeLow : 0;
    upper = c ? c->rangeHigh : 0;
}

int CProgressCtrl::SetPos(int position)
{
    qenmfc::detail::Control* c = state();
    if (!c)
        return 0;
    const int previous = std::max(c->curSel, std::min(c->rangeLow, c->rangeHigh));
    c->curSel = std::clamp(position, std::min(c->rangeLow, c->rangeHigh), std::max(c->rangeLow, c->rangeHigh));
    return previous;
}

// With limits 0..100 and position 90, a delta of 20 asks SetPos for 110, which stores 100 and
// returns 90.
int CProgressCtrl::OffsetPos(int delta)
{
    return SetPos(GetPos() + delta);
}

int CProgressCtrl::GetPos() const
{
    const qenmfc::detail::Control* c = state();
    return c ? std::max(c->curSel, std::min(c->rangeLow, c->rangeHigh)) : 0;
}

std::vector<CString> CProgressCtrl::textLines() const
{
    int low = 0, high = 0;
    GetRange(low, high);
    return {CString(qenmfc::format(L"position %i of %i..%i", GetPos(), low, high).c_str())};
}
