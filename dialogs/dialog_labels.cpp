// Labels of the system's dialogs widened to their text.
#include "dialogs/dialog_labels.h"

#include <algorithm>
#include <vector>

namespace {

// Widens the left-aligned static texts that are direct children of a dialog when their text does
// not fit. FitDialogLabelsToText first records every such label's rectangle and the width its text
// needs, then works through them one column at a time. A column takes the width of its widest
// text, cut back to what the controls to its right can give up. The labels are resized first, then
// those controls are moved right and narrowed. Control rectangles are read afresh for each column,
// so a later column sees the moves made for an earlier one.
struct Label {
    HWND window;
    RECT rect; // in the dialog's client coordinates
    int need;  // width its text needs
};

RECT ClientRectIn(HWND dialog, HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    // Mapping both corners in one call converts the rectangle as a whole from screen to client
    // coordinates.
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool IsTextLabel(HWND control)
{
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    if (lstrcmpiA(name, "Static") != 0)
        return false;
    const LONG type = GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK;
    // Centred and right-aligned texts, icons and frames are left out: more room on the right would
    // shift such text or be of no use.
    return type == SS_LEFT || type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE;
}

int TextWidth(HWND control)
{
    wchar_t text[256] = {};
    // An empty label needs 0 pixels, so it never makes its column wider. Longer text is measured
    // by its first 254 characters.
    if (GetWindowTextW(control, text, 255) <= 0)
        return 0;
    HDC dc = GetDC(control);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    // WM_GETFONT gives null for a control that draws in the system font, so that font is measured
    // then.
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    RECT need = {0, 0, 0, 0};
    UINT format = DT_CALCRECT | DT_SINGLELINE;
    // Without SS_NOPREFIX, "&I" is drawn as an underlined I, so the ampersand must not add to the
    // width.
    if (GetWindowLongA(control, GWL_STYLE) & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    DrawTextW(dc, text, -1, &need, format);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return need.right;
}

// The other controls that begin right of the label's left edge on its row.
void AddControlsAfter(HWND dialog, HWND label, const RECT& at, std::vector<HWND>* found)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const RECT r = ClientRectIn(dialog, c);
        // Touching edges do not count as the same row: for a label from 10 to 22, a control with
        // top 22 is skipped and one with top 21 is taken.
        if (c == label || r.left <= at.left || r.top >= at.bottom || r.bottom <= at.top)
            continue;
        // A tall control can stand beside several labels of the column; listing it once keeps it
        // from being handled twice.
        if (std::find(found->begin(), found->end(), c) == found->end())
            found->push_back(c);
    }
}

} // namespace

int FitDialogLabelsToText(HWND dialog)
{
    constexpr int kGap = 4; // pixels between a label and the control after it
    std::vector<Label> labels;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsTextLabel(c))
            labels.push_back(Label{c, ClientRectIn(dialog, c), TextWidth(c)});
    int widened = 0;
    std::vector<bool> done(labels.size(), false);
    for (size_t i = 0; i < labels.size(); ++i) {
        if (done[i])
            continue;
        // The label's column: the labels with its left edge and width.
        const RECT& first = labels[i].rect;
        std::vector<size_t> column;
        int need = 0;
        for (size_t j = i; j < labels.size(); ++j)
            if (labels[j].rect.left == first.left && labels[j].rect.right == first.right) {
                column.push_back(j);
                done[j] = true;
                need = std::max(need, labels[j].need);
            }
        if (need <= first.right - first.left)
            continue;
        std::vector<HWND> after;
        for (size_t j : column)
            AddControlsAfter(dialog, labels[j].window, labels[j].rect, &after);
        for (size_t j : column)
            after.erase(std::remove(after.begin(), after.end(), labels[j].window), after.end());
        // The new right edge, as far as every control after it can give
        // (each keeps at least half its width).
        int right = first.left + need;
        for (HWND c : after) {
            const RECT r = ClientRectIn(dialog, c);
            // For a label from 10 to 60 needing 80, right starts at 90. A control from 64 to 104
            // allows 64 + 20 - 4 = 80, so the label ends at 80; the control then moves by 20 and
            // keeps 20 of its 40 pixels.
            right = std::min<int>(right, r.left + (r.right - r.left) / 2 - kGap);
        }
        if (right <= first.right)
            continue;
        for (size_t j : column) {
            const RECT& r = labels[j].rect;
            SetWindowPos(labels[j].window, nullptr, 0, 0, right - r.left, r.bottom - r.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            ++widened;
        }
        for (HWND c : after) {
            const RECT r = ClientRectIn(dialog, c);
            // A control that already starts beyond the new edge and its gap stays where it is.
            const int shift = right + kGap - r.left;
            if (shift > 0)
                SetWindowPos(c, nullptr, r.left + shift, r.top, r.right - r.left - shift,
                             r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return widened;
}
