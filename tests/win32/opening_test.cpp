// The opening over a window of the test's own: no movie, no opening; a
// movie ends the opening when it finishes, on a click (which pauses and
// steps it, interrupting the play) and on a key; a movie that cannot be
// opened is reported and the black window waits for a key or a click. The
// player is a recording stand-in, the program's movie player over the
// recording backend, and MCI's own with a small movie the test writes.
#include <windows.h>

#include <mmsystem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "dialogs/opening.h"
#include "display/dib_image_win.h"
#include "display/dib_utils_win.h"
#include "frame/win32_game_ui.h"
#include "media/media.h"
#include "media/media_avi.h"
#include "model/game_random.h"
#include "model/settings.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "window/modal_dialog.h"

namespace {

using program_test::SaveWindowShot;

// ---- the stand-in player ----

struct PlayerLog {
    std::vector<std::string> calls;
    std::string path;
    RECT place = {};
    HWND parent = nullptr;
    HWND notify = nullptr;
    int stepDirection = 0;
    bool openFails = false;
};
PlayerLog gLog;

bool FakeOpen(HWND window, const char* path)
{
    gLog.calls.push_back("open");
    gLog.parent = window;
    gLog.path = path;
    return !gLog.openFails;
}
void FakePlace(int x, int y, int width, int height)
{
    gLog.calls.push_back("place");
    gLog.place = RECT{x, y, width, height};
}
void FakeAudio(bool on)
{
    gLog.calls.push_back(on ? "audio on" : "audio off");
}
bool FakePlay(HWND notify)
{
    gLog.calls.push_back("play");
    gLog.notify = notify;
    return true;
}
// As MCI does: a step interrupts the play, whose notification follows.
void FakeStep(int direction)
{
    gLog.calls.push_back("step");
    gLog.stepDirection = direction;
    PostMessageA(gLog.notify, MM_MCINOTIFY, MCI_NOTIFY_ABORTED, 1);
}
void FakeClose()
{
    gLog.calls.push_back("close");
}
const OpeningMoviePlayer kFakePlayer = {FakeOpen, FakePlace, FakeAudio,
                                        FakePlay, FakeStep,  FakeClose};

// ---- the dialog as the test sees it ----

struct DialogSeen {
    std::vector<std::string> templates;
    RECT rect = {};
    bool captured = false;
    bool current = false;
    bool visible = false; // still shown once its modal loop runs
    UINT input = 0;       // what the test sends once the dialog runs
    WPARAM inputParam = 0;
    UINT then = 0; // and after it
    WPARAM thenParam = 0;
    bool keyAfterBox = false; // a key when a box came up (nothing else ends it)
    const char* shot = nullptr;
    DWORD shotAfterMs = 250;
};
DialogSeen gSeen;
std::vector<std::string> gBoxes;

int RecordBox(HWND, const char* text, const char*, UINT)
{
    gBoxes.push_back(text ? text : "");
    return IDOK;
}

void WatchOpening(HWND dialog, const char* name)
{
    gSeen.templates.push_back(name ? name : "");
    GetWindowRect(dialog, &gSeen.rect);
    gSeen.captured = GetCapture() == dialog;
    gSeen.current = GetOpeningDialog() == dialog;
    gSeen.visible = IsWindowVisible(dialog) != FALSE;
    const char* shots = std::getenv("KORVAN_SHOT_DIR");
    if (gSeen.shot && shots && *shots) {
        // Only for a picture: let the movie play a while first.
        const DWORD start = GetTickCount();
        MSG msg;
        while (GetTickCount() - start < gSeen.shotAfterMs && IsWindow(dialog))
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
        if (IsWindow(dialog) && IsWindowVisible(dialog))
            SaveWindowShot(dialog, gSeen.shot);
    }
    if (gSeen.input && IsWindow(dialog))
        PostMessageA(dialog, gSeen.input, gSeen.inputParam, 0);
    if (gSeen.then && IsWindow(dialog))
        PostMessageA(dialog, gSeen.then, gSeen.thenParam, 0);
    if (gSeen.keyAfterBox && !gBoxes.empty() && IsWindow(dialog))
        PostMessageA(dialog, WM_KEYDOWN, VK_SPACE, 0);
}

// A movie of uncompressed 24-bit frames, 320 x 240, at ten frames a second.
void WriteSmallMovie(const std::string& path, int frames)
{
    const int w = 320, h = 240, frameBytes = w * h * 3;
    std::vector<uint8_t> out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&out](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
    const uint32_t avih = 56, strh = 56, strf = 40;
    const uint32_t strl = 4 + 8 + strh + 8 + strf;
    const uint32_t hdrl = 4 + 8 + avih + 8 + strl;
    const uint32_t movi = 4 + static_cast<uint32_t>(frames) * (8 + frameBytes);
    const uint32_t idx = static_cast<uint32_t>(frames) * 16;
    tag("RIFF");
    u32(4 + 8 + hdrl + 8 + movi + 8 + idx);
    tag("AVI ");
    tag("LIST");
    u32(hdrl);
    tag("hdrl");
    tag("avih");
    u32(avih);
    for (uint32_t v : {100000u, static_cast<uint32_t>(frameBytes) * 10, 0u, 0x10u,
                       static_cast<uint32_t>(frames), 0u, 1u, static_cast<uint32_t>(frameBytes),
                       static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0u, 0u, 0u, 0u})
        u32(v);
    tag("LIST");
    u32(strl);
    tag("strl");
    tag("strh");
    u32(strh);
    tag("vids");
    tag("DIB ");
    for (uint32_t v : {0u, 0u, 0u, 1u, 10u, 0u, static_cast<uint32_t>(frames),
                       static_cast<uint32_t>(frameBytes), 0xFFFFFFFFu, 0u})
        u32(v);
    for (uint16_t v : {uint16_t{0}, uint16_t{0}, uint16_t{320}, uint16_t{240}})
        u16(v);
    tag("strf");
    u32(strf);
    for (uint32_t v : {40u, static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
        u32(v);
    u16(1);
    u16(24);
    for (uint32_t v : {0u, static_cast<uint32_t>(frameBytes), 0u, 0u, 0u, 0u})
        u32(v);
    tag("LIST");
    u32(movi);
    tag("movi");
    for (int f = 0; f < frames; ++f) {
        tag("00db");
        u32(static_cast<uint32_t>(frameBytes));
        for (int p = 0; p < w * h; ++p) {
            out.push_back(static_cast<uint8_t>(40 * f));
            out.push_back(static_cast<uint8_t>(160));
            out.push_back(static_cast<uint8_t>(220 - 30 * f));
        }
    }
    tag("idx1");
    u32(idx);
    for (int f = 0; f < frames; ++f) {
        tag("00db");
        u32(0x10);
        u32(4 + static_cast<uint32_t>(f) * (8 + frameBytes));
        u32(static_cast<uint32_t>(frameBytes));
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file != nullptr);
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

void WriteBytes(const std::string& path, const char* text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file != nullptr);
    std::fputs(text, file);
    std::fclose(file);
}

class OpeningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLog = PlayerLog{};
        gSeen = DialogSeen{};
        gBoxes.clear();
        SetMessageBoxHook(RecordBox);
        SetModalDialogHook(WatchOpening);
        previous_ = SetGameUi(GetWin32GameUi());
        std::strcpy(savedFolder_, GetProgramDir());
        SetProgramFolder(program_.Path().c_str());
        folder_ = program_.Path() + "qe2open\\";
        CreateDirectoryA(folder_.c_str(), nullptr);
        // The opening's palette: any 8-bit picture of the program will do.
        CopyFileA((program_.Path() + "terares.bmp").c_str(), (folder_ + "openpal.bmp").c_str(),
                  FALSE);
        frame_ = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(frame_ != nullptr);
        SeedGameRandom(1);
    }

    void TearDown() override
    {
        SetOpeningMoviePlayer(nullptr);
        DestroyWindow(frame_);
        DeleteFileA((folder_ + "wqlogo.avi").c_str());
        DeleteFileA((folder_ + "openpal.bmp").c_str());
        RemoveDirectoryA(folder_.c_str());
        SetProgramFolder(savedFolder_);
        SetGameUi(previous_);
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SeedGameRandom(1);
    }

    void PutMovie() { WriteBytes(folder_ + "wqlogo.avi", "RIFF"); }

    void ExpectFrameCentred640()
    {
        RECT r;
        GetWindowRect(frame_, &r);
        EXPECT_EQ(r.right - r.left, 640);
        EXPECT_EQ(r.bottom - r.top, 480);
        EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 640) / 2);
        EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 480) / 2);
    }

    program_test::ScratchProgram program_{"opening"};
    std::string folder_;
    HWND frame_ = nullptr;
    GameUiPort* previous_ = nullptr;
    char savedFolder_[MAX_PATH] = "";
};

TEST_F(OpeningTest, WithoutTheMovieThereIsNoOpeningAndNoSeed)
{
    SetOpeningMoviePlayer(&kFakePlayer);
    RunOpening(frame_);
    EXPECT_TRUE(gSeen.templates.empty());
    EXPECT_TRUE(gLog.calls.empty());
    EXPECT_EQ(gGameRandomSeed, 1u);
    ExpectFrameCentred640();
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(OpeningTest, TheMovieEndingEndsTheOpening)
{
    SetOpeningMoviePlayer(&kFakePlayer);
    PutMovie();
    gSeen.input = MM_MCINOTIFY;
    gSeen.inputParam = MCI_NOTIFY_SUCCESSFUL;
    // The AVI device is tried (opened by type and closed) before the movie.
    StartMediaRecording();
    RunOpening(frame_);
    const std::vector<std::string> deviceTest = {"open avivideo", "close 1"};
    EXPECT_EQ(GetMediaCues(), deviceTest);
    StopMediaRecording();
    ASSERT_EQ(gSeen.templates.size(), 1u);
    EXPECT_EQ(gSeen.templates[0], "#10001");
    EXPECT_EQ(gSeen.rect.right - gSeen.rect.left, 640);
    EXPECT_EQ(gSeen.rect.bottom - gSeen.rect.top, 480);
    EXPECT_TRUE(gSeen.captured);
    EXPECT_TRUE(gSeen.current);
    const std::vector<std::string> expected = {"open", "place", "audio on", "play", "close"};
    EXPECT_EQ(gLog.calls, expected);
    EXPECT_EQ(gLog.path, folder_ + "wqlogo.avi");
    EXPECT_EQ(gLog.place.left, 160);
    EXPECT_EQ(gLog.place.top, 120);
    EXPECT_EQ(gLog.place.right, 320);
    EXPECT_EQ(gLog.place.bottom, 240);
    EXPECT_TRUE(gLog.notify != nullptr);
    EXPECT_EQ(gLog.parent, gLog.notify);
    // Seeded from the clock; the capture and the dialog are gone.
    EXPECT_NE(gGameRandomSeed, 1u);
    EXPECT_GE(GetOpeningCreditsVariation(), 0);
    EXPECT_LT(GetOpeningCreditsVariation(), 12);
    EXPECT_TRUE(GetCapture() == nullptr);
    EXPECT_TRUE(GetOpeningDialog() == nullptr);
    ExpectFrameCentred640();
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(OpeningTest, AMissingPaletteGetsThePictureLoadersBoxes)
{
    SetOpeningMoviePlayer(&kFakePlayer);
    PutMovie();
    DeleteFileA((folder_ + "openpal.bmp").c_str());
    gSeen.input = MM_MCINOTIFY;
    gSeen.inputParam = MCI_NOTIFY_SUCCESSFUL;
    RunOpening(frame_);
    ASSERT_EQ(gSeen.templates.size(), 1u);
    const std::vector<std::string> boxes = {"オープン失敗 " + folder_ + "openpal.bmp",
                                            "リード失敗"};
    EXPECT_EQ(gBoxes, boxes);
    EXPECT_TRUE(GetOpeningDialog() == nullptr);
}

TEST_F(OpeningTest, AClickOrAKeyEndsTheOpeningEarly)
{
    struct Case {
        UINT input;
        bool steps;
    };
    const Case cases[] = {{WM_LBUTTONDOWN, true}, {WM_RBUTTONDOWN, true}, {WM_KEYDOWN, false}};
    SetOpeningMoviePlayer(&kFakePlayer);
    PutMovie();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        gLog = PlayerLog{};
        gSeen = DialogSeen{};
        gSeen.input = c.input;
        RunOpening(frame_);
        ASSERT_EQ(gSeen.templates.size(), 1u);
        std::vector<std::string> expected = {"open", "place", "audio on", "play"};
        if (c.steps)
            expected.push_back("step");
        expected.push_back("close");
        EXPECT_EQ(gLog.calls, expected);
        if (c.steps) {
            EXPECT_EQ(gLog.stepDirection, kMovieStepForward); // one frame forward
        }
        EXPECT_TRUE(GetCapture() == nullptr);
    }
}

// The opening plays through the program's movie player: a click pauses the
// movie and steps one frame forward, and the interrupted play's notice (sent
// here as the device sends it) ends the opening.
TEST_F(OpeningTest, TheProgramsMoviePlayerPausesAndStepsOneFrameOnAClick)
{
    PutMovie();
    gSeen.input = WM_LBUTTONDOWN;
    gSeen.then = MM_MCINOTIFY;
    gSeen.thenParam = MCI_NOTIFY_ABORTED;
    StartMediaRecording();
    RunOpening(frame_);
    const std::string movie = folder_ + "wqlogo.avi";
    const std::vector<std::string> cues = {"open avivideo", "close 1",       "open " + movie,
                                           "window 2 hide", "status 2 hwnd", "where 2 source",
                                           "audio 2 on",    "play 2 notify", "pause 2",
                                           "step 2",        "close 2"};
    EXPECT_EQ(GetMediaCues(), cues);
    StopMediaRecording();
    ASSERT_EQ(gSeen.templates.size(), 1u);
    EXPECT_TRUE(GetOpeningDialog() == nullptr);
    EXPECT_TRUE(GetCapture() == nullptr);
    EXPECT_TRUE(gBoxes.empty());
}

// A movie that cannot be opened: the player's box, and the window stays
// black until a key or a click ends it.
TEST_F(OpeningTest, AMovieThatCannotBeOpenedLeavesTheWindowBlackUntilAKeyOrAClick)
{
    SetOpeningMoviePlayer(&kFakePlayer);
    PutMovie();
    for (UINT input : {WM_LBUTTONDOWN, WM_KEYDOWN}) {
        SCOPED_TRACE(input);
        gLog = PlayerLog{};
        gLog.openFails = true;
        gSeen = DialogSeen{};
        gSeen.input = input;
        RunOpening(frame_);
        ASSERT_EQ(gSeen.templates.size(), 1u);
        EXPECT_TRUE(gSeen.visible);
        EXPECT_TRUE(gSeen.captured);
        const std::vector<std::string> expected = {"open"};
        EXPECT_EQ(gLog.calls, expected);
        EXPECT_TRUE(GetCapture() == nullptr);
        EXPECT_TRUE(GetOpeningDialog() == nullptr);
    }

    // The program's player on a damaged file, through MCI: its box says so.
    SetOpeningMoviePlayer(nullptr);
    gSeen = DialogSeen{};
    gSeen.input = WM_LBUTTONDOWN;
    RunOpening(frame_);
    ASSERT_EQ(gSeen.templates.size(), 1u);
    EXPECT_TRUE(gSeen.visible);
    const std::vector<std::string> boxes = {"Unable to open Movie = " + folder_ + "wqlogo.avi"};
    EXPECT_EQ(gBoxes, boxes);
    EXPECT_TRUE(GetOpeningDialog() == nullptr);
}

// MCI's "avivideo" device plays a movie of five frames to its end, and the
// opening ends by itself. (On a machine without the device the player's box
// comes up; a key then ends the opening and the test fails on the box.)
TEST_F(OpeningTest, MciPlaysASmallMovieToItsEnd)
{
    WriteSmallMovie(folder_ + "wqlogo.avi", 5);
    gSeen.shot = "opening.bmp";
    gSeen.keyAfterBox = true;
    RunOpening(frame_);
    EXPECT_TRUE(GetOpeningDialog() == nullptr);
    EXPECT_TRUE(GetCapture() == nullptr);
    EXPECT_TRUE(gBoxes.empty());
    ExpectFrameCentred640();
}

// The movie and palette the program ships, when the tree has them: the
// opening shows the movie in its palette and a click ends it early.
TEST_F(OpeningTest, TheShippedMovieEndsOnAClick)
{
    const std::string shipped = program_test::DistProgramFolder() + "qe2open\\";
    if (GetFileAttributesA((shipped + "wqlogo.avi").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no movie in the program tree";
    for (const char* name : {"wqlogo.avi", "openpal.bmp"})
        ASSERT_TRUE(CopyFileA((shipped + name).c_str(), (folder_ + name).c_str(), FALSE)) << name;
    gSeen.shot = "opening_shipped.bmp";
    gSeen.shotAfterMs = 3000;
    gSeen.input = WM_LBUTTONDOWN;
    RunOpening(frame_);
    ASSERT_EQ(gSeen.templates.size(), 1u);
    EXPECT_TRUE(GetOpeningDialog() == nullptr);
    EXPECT_TRUE(GetCapture() == nullptr);
    EXPECT_TRUE(gBoxes.empty());
    EXPECT_NE(gGameRandomSeed, 1u);
}

// ---- the credits (movie mode off) ----

// Pixel (x, y) of an opening picture.
int Pixel(int slot, int x, int y)
{
    DibImage* image = GetOpeningImage(slot);
    const uint8_t* p = image ? image->DibPixelAddress(x, y) : nullptr;
    return p ? *p : -1;
}

// What the whole page shows at (x, y): its text, else the background.
int WholePage(int x, int y)
{
    const int text = Pixel(kOpeningTextImage, x, y);
    return text != kOpeningKeyIndex ? text : Pixel(kOpeningBackgroundImage, x, y);
}

// The shown picture against what step k of a page with this transition
// must show; counts the pixels that differ and the text pixels shown.
struct StepCheck {
    long wrong = 0;
    long text = 0;
    long differsFromPage = 0;
};

// s steps of 34 pixels more each bring a band this much nearer.
int Remaining(int distance, int s)
{
    const int travelled = 34 * s * (s + 1) / 2;
    return travelled >= distance ? 0 : distance - travelled;
}

StepCheck CheckStep(int kind, int k, bool last)
{
    StepCheck c;
    const int across = Remaining(kOpeningWidth, k + 1);
    for (int y = 0; y < kOpeningHeight; ++y) {
        for (int x = 0; x < kOpeningWidth; ++x) {
            const int shown = Pixel(kOpeningShownImage, x, y);
            const int page = WholePage(x, y);
            const int background = Pixel(kOpeningBackgroundImage, x, y);
            c.differsFromPage += shown != page;
            c.text += shown != background;
            int expected = -1; // -1: not checked pixel by pixel
            if (last) {
                expected = page;
            } else if (kind == kCreditsReveal) {
                // Step j copies the pixels of rows j mod 4 (of every four) and
                // columns j / 4 (of every two): after k + 1 steps.
                const int order = (x % 2) * 4 + y % 4;
                expected = order <= k ? page : background;
            } else if (kind == kCreditsFromLeft || kind == kCreditsFromRight) {
                const int from = kind == kCreditsFromLeft ? x + across : x - across;
                const int text =
                    from >= 0 && from < kOpeningWidth ? Pixel(kOpeningTextImage, from, y) : 255;
                expected = text != kOpeningKeyIndex ? text : background;
            }
            if (expected >= 0 && shown != expected)
                ++c.wrong;
        }
    }
    return c;
}

struct CreditsRun {
    int stepsToRun = kOpeningCreditsSteps + 1; // the last one ends the opening
    bool check = true;
    UINT inputAfter = 0; // posted once the steps are sent
    std::vector<int> kinds;
    int stepsWhileOpen = 0;
};
CreditsRun gCredits;

void Shot(HWND dialog, const std::string& name)
{
    SaveWindowShot(dialog, name.c_str());
}

void StepCredits(HWND dialog, const char* name)
{
    gSeen.templates.push_back(name ? name : "");
    gSeen.captured = GetCapture() == dialog;
    const int variation = GetOpeningCreditsVariation();
    for (int step = 0; step < gCredits.stepsToRun && IsWindow(dialog); ++step) {
        SendMessageA(dialog, WM_TIMER, kOpeningCreditsTimer, 0);
        if (step >= kOpeningCreditsSteps || !gCredits.check)
            continue;
        gCredits.stepsWhileOpen = GetOpeningCreditsStepCount();
        const int rolePart = kOpeningCreditsRolePages * kOpeningCreditsRolePageSteps;
        const int page = step < rolePart ? step / kOpeningCreditsRolePageSteps : 8;
        const int k = step < rolePart ? step % kOpeningCreditsRolePageSteps : step - rolePart;
        const int length = page < 8 ? kOpeningCreditsRolePageSteps : kOpeningCreditsClosingSteps;
        const int kind = OpeningCreditsTransition(page, variation);
        if (k == 0)
            gCredits.kinds.push_back(kind);
        SCOPED_TRACE("step " + std::to_string(step) + " kind " + std::to_string(kind));
        const StepCheck c = CheckStep(kind, k, k == length - 1);
        EXPECT_EQ(c.wrong, 0);
        if (k == 0) {
            EXPECT_GT(c.differsFromPage, 0); // the page is not there at once
        }
        if (k == length - 1) {
            EXPECT_GT(c.text, 500); // the whole page shows its text
        }
        if (page == 0 && (k == 2 || k == length - 1))
            Shot(dialog,
                 "credits_p0_k" + std::to_string(k) + "_kind" + std::to_string(kind) + ".bmp");
        if (page > 0 && k == 3)
            Shot(dialog,
                 "credits_p" + std::to_string(page) + "_k3_kind" + std::to_string(kind) + ".bmp");
        if (page > 0 && k == length - 1)
            Shot(dialog, "credits_p" + std::to_string(page) + ".bmp");
    }
    if (gCredits.inputAfter && IsWindow(dialog))
        PostMessageA(dialog, gCredits.inputAfter, 0, 0);
}

class OpeningCreditsTest : public OpeningTest {
protected:
    void SetUp() override
    {
        OpeningTest::SetUp();
        gCredits = CreditsRun{};
        savedScroll_ = gEnvSettings.scrollWidth;
        gEnvSettings.scrollWidth = 34; // as the main frame's start-up sets it
        previousMode_ = SetOpeningMovieMode(false);
        SetOpeningMoviePlayer(&kFakePlayer);
        SetModalDialogHook(StepCredits);
        PutMovie();
        // The opening's own palette when the tree has it (index 1 black).
        const std::string shipped = program_test::DistProgramFolder() + "qe2open\\openpal.bmp";
        CopyFileA(shipped.c_str(), (folder_ + "openpal.bmp").c_str(), FALSE);
    }
    void TearDown() override
    {
        SetOpeningMovieMode(previousMode_);
        gEnvSettings.scrollWidth = savedScroll_;
        OpeningTest::TearDown();
    }
    bool previousMode_ = true;
    uint8_t savedScroll_ = 0;
};

// The 61 steps: eight role pages and the closing page, each brought on by
// its transition and whole at its last step; the next tick ends the opening.
// No movie is opened.
TEST_F(OpeningCreditsTest, CreditsRunTheirStepsAndEndTheOpening)
{
    RunOpening(frame_);
    ASSERT_EQ(gSeen.templates.size(), 1u);
    EXPECT_TRUE(gSeen.captured);
    EXPECT_EQ(gCredits.stepsWhileOpen, kOpeningCreditsSteps);
    EXPECT_EQ(GetOpeningCreditsStepCount(), kOpeningCreditsSteps);
    ASSERT_EQ(gCredits.kinds.size(), 9u);
    // Nine pages in a row take every transition.
    std::vector<int> sorted = gCredits.kinds;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(sorted.size(), static_cast<size_t>(kCreditsTransitions));
    EXPECT_TRUE(gLog.calls.empty()); // no movie
    EXPECT_NE(gGameRandomSeed, 1u);  // seeded all the same
    EXPECT_TRUE(GetOpeningDialog() == nullptr);
    EXPECT_TRUE(GetCapture() == nullptr);
    EXPECT_TRUE(GetOpeningImage(kOpeningShownImage) == nullptr); // released
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(OpeningCreditsTest, AClickOrAKeyEndsTheCreditsEarly)
{
    for (UINT input : {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_KEYDOWN)}) {
        SCOPED_TRACE(input);
        gSeen = DialogSeen{};
        gCredits = CreditsRun{};
        gCredits.stepsToRun = 3;
        gCredits.check = false;
        gCredits.inputAfter = input;
        RunOpening(frame_);
        ASSERT_EQ(gSeen.templates.size(), 1u);
        EXPECT_LT(GetOpeningCreditsStepCount(), kOpeningCreditsSteps);
        EXPECT_GE(GetOpeningCreditsStepCount(), 3);
        EXPECT_TRUE(GetOpeningDialog() == nullptr);
        EXPECT_TRUE(GetCapture() == nullptr);
    }
    EXPECT_TRUE(gLog.calls.empty());
}

// With the movie mode on, as the program runs, the credits' timer draws
// nothing and ends nothing.
TEST_F(OpeningTest, WithTheMovieTheCreditsTimerDoesNothing)
{
    SetOpeningMoviePlayer(&kFakePlayer);
    PutMovie();
    SetModalDialogHook([](HWND dialog, const char* name) {
        gSeen.templates.push_back(name ? name : "");
        for (int i = 0; i < 70; ++i)
            SendMessageA(dialog, WM_TIMER, kOpeningCreditsTimer, 0);
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(GetOpeningCreditsStepCount(), 0);
        EXPECT_EQ(OpeningCreditsStep(dialog), 1);
        PostMessageA(dialog, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 1);
    });
    RunOpening(frame_);
    ASSERT_EQ(gSeen.templates.size(), 1u);
    EXPECT_EQ(GetOpeningCreditsStepCount(), 0);
    const std::vector<std::string> expected = {"open", "place", "audio on", "play", "close"};
    EXPECT_EQ(gLog.calls, expected);
}

TEST(OpeningCreditsOrderTest, VariationsTakeTheTransitionsInTurn)
{
    for (int v = 0; v < kOpeningCreditsVariations; ++v) {
        for (int page = 0; page < 9; ++page) {
            const int kind = OpeningCreditsTransition(page, v);
            EXPECT_GE(kind, 0);
            EXPECT_LT(kind, kCreditsTransitions);
            EXPECT_EQ(kind, v < 6 ? (v + page) % 6 : ((v - page) % 6 + 6) % 6) << v << " " << page;
        }
    }
}

} // namespace
