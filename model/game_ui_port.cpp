// The default game UI port and the installed-port pointer.
#include "model/game_ui_port.h"

#include "model/command_logic.h"

GameUiPort::~GameUiPort() = default;

void GameUiPort::PressCommandButton(int n)
{
    ::PressCommandButton(n);
}

void GameUiPort::PressCommandCancel()
{
    RunCommandButton(kCommandButtonCancel);
}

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

int GameUiPort::ErrorMessageBox(int, const char*)
{
    return kIdOk;
}

int GameUiPort::WarningMessageBox(int, const char*, const char*)
{
    return kIdOk;
}

int GameUiPort::ConfirmMessageBox(int, const char*)
{
    return kIdOk;
}

void GameUiPort::FormatSaveDescription(char* buffer, unsigned size)
{
    if (size > 0)
        buffer[0] = '\0';
}

namespace {
GameUiPort gDefaultGameUi;
GameUiPort* gGameUi = &gDefaultGameUi;
} // namespace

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
