// Reveal effects under Wine: the interleaved reveal of DibImages stepped by
// hand and by a timer whose ticks the test fires itself, every timer effect
// run to its end, the key colour skipped, the completion message, and
// stopping an effect.
#include "display/reveal_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A timer source that records the timer instead of starting it.
struct FakeTimers {
    // Stands in for SetTimer: it keeps the arguments and returns the id, which is non-zero and so
    // counts as a successful start. Nothing ticks until RunTimer calls the stored procedure.
    static UINT_PTR Start(HWND window, UINT_PTR id, UINT interval, TIMERPROC proc)
    {
        started.window = window;
        started.id = id;
        started.interval = interval;
        started.proc = proc;
        running = true;
        return id;
    }
    static BOOL Stop(HWND, UINT_PTR id)
    {
        // Only a stop for the reveal timer's own id counts. A stop for another id leaves running
        // set, and RunTimer goes on to its limit.
        if (id == kRevealTimerId)
            running = false;
        return TRUE;
    }
    struct Started {
        HWND window;
        UINT_PTR id;
        UINT interval;
        TIMERPROC proc;
    };
    // Static because RevealTimerSource holds plain function pointers. The last start stays
    // readable after the effect ends; SetUp resets only the running flag.
    static Started started;
    static bool running;
};
FakeTimers::Started FakeTimers::started = {};
bool FakeTimers::running = false;
const RevealTimerSource kFakeTimers = {FakeTimers::Start, FakeTimers::Stop};

class RevealWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source is global to the process, so the previous one is kept and TearDown puts it
        // back.
        previous_ = SetRevealTimerSource(&kFakeTimers);
        FakeTimers::running = false;
        std::vector<RGBQUAD> table(256);
        destination_ = std::make_unique<DibImage>(nullptr, 16, 12, table.data());
        source_ = std::make_unique<DibImage>(nullptr, 16, 12, table.data());
        // Index 1 is the background that Unrevealed expects wherever the source has the key
        // colour. Row bytes times height fills any row padding too.
        std::memset(destination_->DibGetBits(), 1,
                    static_cast<size_t>(destination_->DibGetRowBytes()) * 12);
        // Key pixels lie on diagonals and the others hold 10 to 25, never the background 1, so a
        // pixel that was not copied shows. In row 0, x = 0 and 7 are key and x = 1 is 11.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                *source_->DibPixelAddress(x, y) =
                    (x + y) % 7 == 0 ? kRevealKeyIndex : static_cast<uint8_t>(10 + x);
        // STATIC is a system class, so nothing needs registering. The window stays hidden and
        // serves as timer owner and receiver of the completion message.
        window_ = CreateWindowA("STATIC", "reveal", WS_POPUP, 0, 0, 16, 12, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(window_);
        SetRevealTimerSource(previous_);
    }
    // Pixels of the destination that differ from the finished reveal.
    int Unrevealed()
    {
        int n = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t s = *source_->DibPixelAddress(x, y);
                // Adds 1 for each mismatch. A key pixel must still be 1, so copying one by mistake
                // counts just like leaving out a coloured one.
                n += *destination_->DibPixelAddress(x, y) != (s == kRevealKeyIndex ? 1 : s);
            }
        return n;
    }
    // Fires the recorded timer until it is stopped; the ticks fired.
    int RunTimer(int limit)
    {
        int ticks = 0;
        // The last tick clears running through FakeTimers::Stop. The limit keeps an effect that
        // never stops from hanging the test.
        while (FakeTimers::running && ticks < limit) {
            FakeTimers::started.proc(FakeTimers::started.window, WM_TIMER, FakeTimers::started.id,
                                     0);
            ++ticks;
        }
        return ticks;
    }
    // The wParam of the 2038 message waiting for the window, or -1.
    int TakeDoneMessage()
    {
        MSG message;
        // Equal lower and upper filters take out this one message and leave the others queued.
        // Since it is removed, a second call returns -1 unless another was posted.
        if (!PeekMessageA(&message, window_, kUmRevealDone, kUmRevealDone, PM_REMOVE))
            return -1;
        return static_cast<int>(message.wParam);
    }
    const RevealTimerSource* previous_ = nullptr;
    std::unique_ptr<DibImage> destination_;
    std::unique_ptr<DibImage> source_;
    HWND window_ = nullptr;
};

TEST_F(RevealWinTest, OpeningRevealCompletesInEightSteps)
{
    // One-pixel tiles, column step 2, row step 4, as the opening's credits.
    SetRevealParams(window_, destination_.get(), source_.get(), 0, 0, 16, 12, 2, 4);
    int steps = 0;
    // The last step draws but already returns false, so the loop counts 7 and the check adds 1: 2
    // column offsets times 4 row offsets make 8.
    while (StepTileReveal())
        ++steps;
    EXPECT_EQ(steps + 1, 8);
    EXPECT_EQ(Unrevealed(), 0);
    EXPECT_FALSE(StepTileReveal());
}

TEST_F(RevealWinTest, TimerDrivesTheGridRevealAndPostsDone)
{
    SetRevealParams(window_, destination_.get(), source_.get(), 0, 0, 16, 12, 2, 4);
    EXPECT_EQ(StartRevealEffect(window_, kRevealGrid, 15), static_cast<UINT_PTR>(kRevealTimerId));
    EXPECT_EQ(FakeTimers::started.interval, 15u);
    EXPECT_EQ(FakeTimers::started.window, window_);
    EXPECT_EQ(FakeTimers::started.proc, &RevealGridTimerProc);
    // One tick is one step, so the timer needs the same 8 as stepping by hand.
    EXPECT_EQ(RunTimer(100), 8);
    EXPECT_EQ(Unrevealed(), 0);
    EXPECT_EQ(TakeDoneMessage(), 1);
}

TEST_F(RevealWinTest, EveryTimerEffectCompletes)
{
    // Indexed by effect kind. Kinds start at 1, so slot 0 is only a filler.
    const TIMERPROC procs[] = {nullptr,
                               RevealFromCentreTimerProc,
                               RevealRowsTimerProc,
                               RevealSweepTimerProc,
                               RevealGridTimerProc,
                               RevealBlindsTimerProc,
                               RevealEdgesTimerProc};
    for (int kind :
         {kRevealFromCentre, kRevealRows, kRevealSweep, kRevealGrid, kRevealBlinds, kRevealEdges}) {
        // The effect before left the picture finished. Without this reset Unrevealed would be 0
        // before the next effect had drawn anything.
        std::memset(destination_->DibGetBits(), 1,
                    static_cast<size_t>(destination_->DibGetRowBytes()) * 12);
        SetRevealParams(window_, destination_.get(), source_.get(), 0, 0, 8, 6, 8, 6);
        ASSERT_NE(StartRevealEffect(window_, kind, 10), 0u) << kind;
        EXPECT_EQ(FakeTimers::started.proc, procs[kind]) << kind;
        const int ticks = RunTimer(100);
        // More than one tick shows a gradual effect, and fewer than 100 shows that it stopped
        // itself rather than meeting RunTimer's limit.
        EXPECT_GT(ticks, 1) << kind;
        EXPECT_LT(ticks, 100) << kind;
        EXPECT_EQ(Unrevealed(), 0) << kind;
        EXPECT_EQ(TakeDoneMessage(), 1) << kind;
    }
}

TEST_F(RevealWinTest, KeyColourCanBeChanged)
{
    SetRevealTransparentColor(10); // column 0's colour
    SetRevealParams(window_, destination_.get(), source_.get(), 0, 0, 1, 1, 1, 1);
    StepTileReveal();
    // The source holds 10 here, which is now the key, so the background stays.
    EXPECT_EQ(*destination_->DibPixelAddress(0, 1), 1);
    // The usual key index is an ordinary colour while 10 is the key, so it is copied.
    EXPECT_EQ(*destination_->DibPixelAddress(0, 0), kRevealKeyIndex);
    EXPECT_EQ(GetRevealState().key, 10);
    // The key colour outlives the test, so it is set back for the tests that follow.
    SetRevealTransparentColor(kRevealKeyIndex);
}

TEST_F(RevealWinTest, StoppingAndUnknownKinds)
{
    SetRevealParams(window_, destination_.get(), source_.get(), 0, 0, 16, 12, 2, 4);
    ASSERT_NE(StartRevealEffect(window_, kRevealGrid, 10), 0u);
    // With 1 the stop posts the completion message with wParam 0, where a finished effect posts 1.
    // With 0, below, it stops without a message.
    StopRevealEffect(window_, 1);
    EXPECT_FALSE(FakeTimers::running);
    EXPECT_EQ(TakeDoneMessage(), 0);
    StopRevealEffect(window_, 0);
    EXPECT_EQ(TakeDoneMessage(), -1);
    EXPECT_EQ(StartRevealEffect(window_, 0, 10), 0u);
    EXPECT_EQ(StartRevealEffect(window_, 7, 10), 0u);
    EXPECT_FALSE(FakeTimers::running);
}

TEST_F(RevealWinTest, WithoutImagesStepsStillEnd)
{
    // Without images the steps are still counted: 2 times 2 gives 4. The limit in the loop guards
    // against a reveal that never ends.
    SetRevealParams(window_, nullptr, nullptr, 0, 0, 4, 4, 2, 2);
    int steps = 0;
    while (StepTileReveal() && steps < 100)
        ++steps;
    EXPECT_EQ(steps + 1, 4);
}

TEST_F(RevealWinTest, SystemTimerRuns)
{
    // Null selects the system's timers, so this test needs a real message loop.
    SetRevealTimerSource(nullptr);
    SetRevealParams(window_, destination_.get(), source_.get(), 0, 0, 16, 12, 2, 4);
    ASSERT_NE(StartRevealEffect(window_, kRevealGrid, 1), 0u);
    const DWORD until = GetTickCount() + 5000;
    int done = -1;
    // The signed difference stays right when the tick count wraps: until = 5 and now = 0xFFFFFFF0
    // leave 21 ms.
    while (done < 0 && static_cast<LONG>(until - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == static_cast<UINT>(kUmRevealDone))
                done = static_cast<int>(message.wParam);
            // Dispatching WM_TIMER is what calls the timer procedure; without it the reveal would
            // never advance.
            DispatchMessageA(&message);
        }
        Sleep(1);
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Unrevealed(), 0);
}

} // namespace
