// The default game UI ports and the installed-port pointers.
#include "model/game_ui_port.h"

#include "model/command_logic.h"

GameNoticesPort::~GameNoticesPort() = default;
GameFilesPort::~GameFilesPort() = default;
MapViewPort::~MapViewPort() = default;
GameSoundPort::~GameSoundPort() = default;
GameWindowsPort::~GameWindowsPort() = default;
GameUiPort::~GameUiPort() = default;

// The leading :: picks the free function of the same name; without it the call would find this
// method and recurse without end.
void GameWindowsPort::PressCommandButton(int n)
{
    ::PressCommandButton(n);
}

void GameWindowsPort::PressCommandCancel()
{
    RunCommandButton(kCommandButtonCancel);
}

int GameNoticesPort::ShowMessageBox(const char*, const char*, unsigned style, int)
{
    // The low four bits hold the button set, so icon and default-button bits don't affect the
    // answer: style 0x24 is matched as 4. With no one to ask, a yes/no/cancel box is answered yes,
    // not cancel.
    switch (style & 0x0F) {
    case kMbYesNo:
    case kMbYesNoCancel:
        return kIdYes;
    default:
        return kIdOk;
    }
}

int GameNoticesPort::ErrorMessageBox(int, const char*)
{
    return kIdOk;
}

int GameNoticesPort::WarningMessageBox(int, const char*, const char*)
{
    return kIdOk;
}

int GameNoticesPort::ConfirmMessageBox(int, const char*)
{
    return kIdOk;
}

char* GameNoticesPort::LoadStringInto(int, char* buffer, unsigned size)
{
    // The result is the caller's own pointer, null included; with size 0 nothing is written.
    if (buffer && size > 0)
        buffer[0] = '\0';
    return buffer;
}

void GameFilesPort::FormatSaveDescription(char* buffer, unsigned size)
{
    // A null buffer is acceptable only with size 0.
    if (size > 0)
        buffer[0] = '\0';
}

namespace {
GameUiPort gDefaultGameUi;
GameUiPort* gGameUi = &gDefaultGameUi;
GameNoticesPort* gNotices = &gDefaultGameUi;
GameFilesPort* gFiles = &gDefaultGameUi;
MapViewPort* gMapView = &gDefaultGameUi;
GameSoundPort* gSound = &gDefaultGameUi;
GameWindowsPort* gWindows = &gDefaultGameUi;

// Swaps one concern's pointer and returns the old one, which the caller can pass back to restore
// it. Null selects the default, so the slot is never left null. Nothing is deleted: the caller
// keeps ownership, and the port must outlive its installation.
template <typename Port> Port* Install(Port*& slot, Port* port)
{
    Port* previous = slot;
    slot = port ? port : static_cast<Port*>(&gDefaultGameUi);
    return previous;
}
} // namespace

GameNoticesPort* GameNotices()
{
    return gNotices;
}

GameFilesPort* GameFiles()
{
    return gFiles;
}

MapViewPort* GameMapView()
{
    return gMapView;
}

GameSoundPort* GameSound()
{
    return gSound;
}

GameWindowsPort* GameWindows()
{
    return gWindows;
}

GameNoticesPort* SetGameNotices(GameNoticesPort* port)
{
    return Install(gNotices, port);
}

GameFilesPort* SetGameFiles(GameFilesPort* port)
{
    return Install(gFiles, port);
}

MapViewPort* SetGameMapView(MapViewPort* port)
{
    return Install(gMapView, port);
}

GameSoundPort* SetGameSound(GameSoundPort* port)
{
    return Install(gSound, port);
}

GameWindowsPort* SetGameWindows(GameWindowsPort* port)
{
    return Install(gWindows, port);
}

// Overwrites all five concerns, including ports set singly. After SetGameSound(a) and
// SetGameUi(b), passing the returned port back does not bring a back.
GameUiPort* SetGameUi(GameUiPort* port)
{
    GameUiPort* previous = gGameUi;
    gGameUi = port ? port : &gDefaultGameUi;
    gNotices = gGameUi;
    gFiles = gGameUi;
    gMapView = gGameUi;
    gSound = gGameUi;
    gWindows = gGameUi;
    return previous;
}
