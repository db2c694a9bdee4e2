// The reveal effects over DibImages and their timers.
//
// The steps of display/reveal.h work on pictures in memory; the images here
// are DIB sections. Each step therefore copies both images' pixels into
// pictures in memory, steps them, and copies the destination back, so that
// whatever was drawn into either image between two steps counts (two copies
// of a 640 x 480 page a step, against the step's 38,400 one-pixel copies).
#include "display/reveal_win.h"

#include <cstring>

namespace {

// Runs the reveal steps on DIB sections from one set of file-level state: a RevealState, two image
// pointers and two pictures in memory. A caller sets images and grid first, then either calls the
// step functions from its own timer or starts an effect, whose timer procedure goes through Tick
// to RunStep. RunStep copies both DIBs in, steps the copies and writes the destination back. As
// the state is shared, two reveals at once would advance the same progress.
UINT_PTR SystemStart(HWND window, UINT_PTR id, UINT interval, TIMERPROC proc)
{
    return SetTimer(window, id, interval, proc);
}

BOOL SystemStop(HWND window, UINT_PTR id)
{
    return KillTimer(window, id);
}

const RevealTimerSource kSystemTimers = {SystemStart, SystemStop};
// Not null at any point: SetRevealTimerSource turns null into the system's timers, so calls
// through it need no check.
const RevealTimerSource* gTimers = &kSystemTimers;

RevealState gReveal;
// Both images are borrowed and read again at each step, so they must stay alive until the effect
// has ended or other images are set.
DibImage* gRevealDestination = nullptr;
DibImage* gRevealSource = nullptr;
// Kept between steps so that a new picture is made only when an image's size changes.
Image8 gSourcePixels;
Image8 gDestinationPixels;

// The DibImage's pixels and colours as a picture in memory (empty without bits).
void CopyFromDib(DibImage* image, Image8* out)
{
    // A missing image becomes an empty picture, so that the step gets a null pointer, copies
    // nothing and still advances to its end.
    if (!image || image->Empty()) {
        *out = Image8();
        return;
    }
    const int width = image->DibGetWidth();
    const int height = image->DibGetHeight();
    if (out->Width() != width || out->Height() != height)
        *out = Image8(width, height);
    if (out->Empty())
        return;
    // Read at each call, since the DIB's colours may change between steps. The cast needs the
    // picture's colour entries to have RGBQUAD's layout.
    image->DibGetColors(0, 256, reinterpret_cast<RGBQUAD*>(out->Colors()));
    // One block copy for the whole picture; it holds only while both sides use the same row stride
    // and row order.
    std::memcpy(out->Bits(), image->DibGetBits(), out->ImageBytes());
}

void CopyToDib(const Image8& pixels, DibImage* image)
{
    // The copy's length comes from the picture, so a DIB of another size must be refused before
    // it. Only pixels go back; the DIB's colours are left alone.
    if (!image || image->Empty() || pixels.Empty() || image->DibGetWidth() != pixels.Width() ||
        image->DibGetHeight() != pixels.Height())
        return;
    std::memcpy(image->DibGetBits(), pixels.Bits(), pixels.ImageBytes());
}

void TakeImages(DibImage* destination, DibImage* source)
{
    gRevealDestination = destination;
    gRevealSource = source;
    CopyFromDib(source, &gSourcePixels);
}

Image8* DestinationOrNull()
{
    return gRevealDestination && !gRevealDestination->Empty() ? &gDestinationPixels : nullptr;
}
const Image8* SourceOrNull()
{
    return gSourcePixels.Empty() ? nullptr : &gSourcePixels;
}

// Runs one core step on the destination's pixels.
int RunStep(int (*step)(RevealState*))
{
    // Both copies come before the pointers are chosen, because SourceOrNull judges by the copied
    // picture.
    CopyFromDib(gRevealSource, &gSourcePixels);
    CopyFromDib(gRevealDestination, &gDestinationPixels);
    gReveal.destination = DestinationOrNull();
    gReveal.source = SourceOrNull();
    const int more = step(&gReveal);
    if (gReveal.destination)
        CopyToDib(gDestinationPixels, gRevealDestination);
    return more;
}

// The argument selects the core step in these wrappers; the StepTileReveal without one calls
// RunStep itself.
int StepGrid(RevealState* state)
{
    return StepTileReveal(state);
}
int StepCentre(RevealState* state)
{
    return StepCentreReveal(state);
}
int StepRows(RevealState* state)
{
    return StepRowReveal(state);
}
int StepBlinds(RevealState* state)
{
    return StepBlindsReveal(state);
}
int StepSweep(RevealState* state)
{
    return StepSweepReveal(state);
}
int StepEdges(RevealState* state)
{
    return StepEdgesReveal(state);
}

// One tick of a timer effect.
void Tick(HWND window, int (*step)(RevealState*))
{
    const int more = RunStep(step);
    InvalidateRect(window, nullptr, FALSE);
    // Paints at once instead of waiting for the queue, so the last step is on screen before the
    // completion message is posted.
    UpdateWindow(window);
    if (!more) {
        gTimers->stop(window, kRevealTimerId);
        PostMessageA(window, kUmRevealDone, 1, 0);
    }
}

} // namespace

const RevealTimerSource* SetRevealTimerSource(const RevealTimerSource* source)
{
    const RevealTimerSource* previous = gTimers;
    // A timer already started is not moved: later stops go to the new source, so swap sources only
    // while no effect runs.
    gTimers = source ? source : &kSystemTimers;
    return previous;
}

void SetRevealParams(HWND, DibImage* destination, DibImage* source, int, int, int columns, int rows,
                     int columnStep, int rowStep)
{
    TakeImages(destination, source);
    // The null destination is a placeholder; RunStep sets both pointers afresh before each step.
    SetRevealParams(&gReveal, nullptr, SourceOrNull(), columns, rows, columnStep, rowStep);
}

void SetRevealParamsWithOffset(HWND, DibImage* destination, DibImage* source, int, int, int columns,
                               int rows, int columnStep, int rowStep, int offsetX, int offsetY)
{
    TakeImages(destination, source);
    SetRevealParamsWithOffset(&gReveal, nullptr, SourceOrNull(), columns, rows, columnStep, rowStep,
                              offsetX, offsetY);
}

void SetRevealImages(HWND, DibImage* destination, DibImage* source, int, int, int columns, int rows)
{
    TakeImages(destination, source);
    SetRevealImages(&gReveal, nullptr, SourceOrNull(), columns, rows);
}

void SetRevealTransparentColor(uint8_t key)
{
    SetRevealTransparentColor(&gReveal, key);
}

const RevealState& GetRevealState()
{
    return gReveal;
}

int StepTileReveal()
{
    return RunStep(StepGrid);
}

int StepCentreReveal()
{
    return RunStep(StepCentre);
}

// Images, grid and steps must be set beforehand, as only the progress is reset here. That happens
// before the kind is looked at, so an unknown kind returns 0 with the old progress already lost.
UINT_PTR StartRevealEffect(HWND window, int kind, UINT interval)
{
    gReveal.columnPhase = gReveal.rowPhase = 0;
    gReveal.growColumns = gReveal.growRows = 0;
    gReveal.sweepPosition = gReveal.sweepState = 0;
    gReveal.sweepDirection = 3;
    TIMERPROC proc = nullptr;
    switch (kind) {
    case kRevealFromCentre:
        // Has to follow the clearing above, which would put its grow counters back to 0.
        StartCentreReveal(&gReveal);
        proc = RevealFromCentreTimerProc;
        break;
    case kRevealRows:
        proc = RevealRowsTimerProc;
        break;
    case kRevealSweep:
        proc = RevealSweepTimerProc;
        break;
    case kRevealGrid:
        proc = RevealGridTimerProc;
        break;
    case kRevealBlinds:
        StartBlindsReveal(&gReveal);
        proc = RevealBlindsTimerProc;
        break;
    case kRevealEdges:
        proc = RevealEdgesTimerProc;
        break;
    default:
        return 0;
    }
    return gTimers->start(window, kRevealTimerId, interval, proc);
}

void StopRevealEffect(HWND window, int post)
{
    gTimers->stop(window, kRevealTimerId);
    // The timer's result is not looked at, so the message is posted even when no effect was
    // running; wParam 0 tells it from a completed reveal's 1.
    if (post == 1)
        PostMessageA(window, kUmRevealDone, 0, 0);
}

void CALLBACK RevealFromCentreTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    Tick(window, StepCentre);
}

void CALLBACK RevealRowsTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    Tick(window, StepRows);
}

void CALLBACK RevealGridTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    Tick(window, StepGrid);
}

void CALLBACK RevealBlindsTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    Tick(window, StepBlinds);
}

void CALLBACK RevealSweepTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    Tick(window, StepSweep);
}

void CALLBACK RevealEdgesTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    Tick(window, StepEdges);
}
