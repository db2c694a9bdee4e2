// The map's labels drawn with the game's gothic font.
#include "frame/map_labels.h"

#include "display/draw_helpers_win.h"
#include "display/view_labels.h"
#include "frame/shift_state.h"

namespace {

// One layer of a label: the text in the regular gothic font of the label's
// size, single line, vertically centred, cut by the rectangle.
class DcLabelPainter : public LabelPainter {
public:
    explicit DcLabelPainter(HDC dc) : dc_(dc) {}
    void DrawLabelText(int left, int top, int right, int bottom, const char* text, int size,
                       uint32_t colour) override
    {
        DrawFontTextRect(dc_, left, top, right, bottom, text, size, true, colour,
                         DT_LEFT | DT_NOPREFIX);
    }

private:
    HDC dc_;
};

} // namespace

void DrawMapLabels(HDC bufferDc)
{
    if (!bufferDc || IsShiftHeld() || !AreLabelsSwitchedOn())
        return;
    DcLabelPainter painter(bufferDc);
    RunLabelPasses(&painter, GetLabelFontSize());
    GdiFlush();
}
