// The dialogs' table of the frame's routines (see frame_link.h).
#include "window/frame_link.h"

namespace {
// Static storage starts zeroed, so every entry is null until SetFrameLink runs; each wrapper below
// tests its own entry before calling through it.
FrameLink gLink;
} // namespace

void SetFrameLink(const FrameLink& link)
{
    // The struct is copied, so the caller's table may be a temporary; an entry left null in it
    // replaces one installed earlier.
    gLink = link;
}

HWND FrameMainWindow()
{
    return gLink.mainWindow ? gLink.mainWindow() : nullptr;
}

bool FrameGameIsFromMap()
{
    return gLink.isGameFromMap && gLink.isGameFromMap();
}

void FrameHexToScreen(int column, int row, POINT* point)
{
    // Without an entry a non-null point is still written, so a caller's uninitialised POINT does
    // not stay unset.
    if (gLink.hexToScreen)
        gLink.hexToScreen(column, row, point);
    else if (point)
        *point = POINT{0, 0};
}

void FrameScrollToHex(int column, int row, int force)
{
    if (gLink.scrollToHex)
        gLink.scrollToHex(column, row, force);
}

void FrameBlinkMapHex(int column, int row, int n)
{
    if (gLink.blinkMapHex)
        gLink.blinkMapHex(column, row, n);
}

void FrameRedrawMapView()
{
    if (gLink.redrawMapView)
        gLink.redrawMapView();
}

void FrameCancelCommandSteps()
{
    if (gLink.cancelCommandSteps)
        gLink.cancelCommandSteps();
}

void FrameSetNetDialogWindow(HWND dialog)
{
    if (gLink.setNetDialogWindow)
        gLink.setNetDialogWindow(dialog);
}

HWND FrameMdiClient()
{
    return gLink.mdiClient ? gLink.mdiClient() : nullptr;
}

HWND FrameThinkWindow()
{
    return gLink.thinkWindow ? gLink.thinkWindow() : nullptr;
}

HWND FrameNetDialogWindow()
{
    return gLink.netDialogWindow ? gLink.netDialogWindow() : nullptr;
}

COLORREF FramePartyValueColor(HDC dc, unsigned index, int column)
{
    // The fallback is the colour the DC already has, so a caller that sets the result again
    // changes nothing.
    return gLink.partyValueColor ? gLink.partyValueColor(dc, index, column) : GetTextColor(dc);
}
