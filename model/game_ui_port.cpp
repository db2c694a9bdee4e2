// The default game UI port and the installed-port pointer.
#include "model/game_ui_port.h"

GameUiPort::~GameUiPort() = default;

int GameUiPort::ShowMessageBox(const char*, const char*, unsigned style, int)
{
    switch (style & 0x0F) {
    case kMbYesNo:
    case kMbYesNoCancel:
        return kIdYes;
    default:
        return kIdOk;
    }
}

namespace {
GameUiPort gDefaultGameUi;
GameUiPort* gGameUi = &gDefaultGameUi;
}  // namespace

GameUiPort* GetGameUi()
{
    return gGameUi;
}

GameUiPort* SetGameUi(GameUiPort* port)
{
    GameUiPort* previous = gGameUi;
    gGameUi = port ? port : &gDefaultGameUi;
    return previous;
}
