// Tells cmake/wine-run.sh that Wine started this test program: when
// KORVAN_START_MARK names a file, the file is made before main runs. A run
// that ends without the file never reached the program (Wine stumbled while
// starting it) and is started again; a run that made it is the program's own
// result, passed on as it is.
//
// A window test program (KORVAN_START_NEEDS_DESKTOP) also needs a desktop it
// can make windows on. Wine closes a display's desktop a second after the
// last program on it has ended; a program that starts just then is attached
// to the closing desktop and every window it asks for fails, so a whole suite
// fails for nothing it tests (seen on a busy machine). Such a start is a
// stumble of Wine's too: the program ends at once without the file, and the
// launcher starts it again on a desktop that works.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32) && defined(KORVAN_START_NEEDS_DESKTOP)
#include <windows.h>
#endif

namespace {

bool CanMakeWindows()
{
#if defined(_WIN32) && defined(KORVAN_START_NEEDS_DESKTOP)
    // A listing of the tests makes no window (the build lists them, perhaps
    // with no display at all).
    if (std::strstr(GetCommandLineA(), "--gtest_list_tests"))
        return true;
    HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window)
        return false;
    DestroyWindow(window);
#endif
    return true;
}

struct StartMark {
    StartMark()
    {
        const char* path = std::getenv("KORVAN_START_MARK");
        if (!path || !*path)
            return;
        if (!CanMakeWindows()) {
            std::fputs("start_mark: this program can make no window (no working Wine "
                       "desktop); it ends unstarted\n",
                       stderr);
            std::_Exit(125);
        }
        if (std::FILE* file = std::fopen(path, "wb"))
            std::fclose(file);
    }
};

const StartMark gStartMark;

} // namespace
