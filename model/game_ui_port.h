// The game UI ports: the ways by which the rules, the file code and the
// computer player reach the windows, one narrow interface per concern, each
// with its own getter so that a caller names what it uses:
//   GameNotices()  message boxes and the dialogs the rules ask for (ui_notices.h)
//   GameFiles()    the save flow, the file dialogs and their chosen path (ui_files.h)
//   GameMapView()  the map view, its cursor and animations (ui_map_view.h)
//   GameSound()    music and sounds (ui_sound.h)
//   GameWindows()  the frame, the child windows, the pump and input (ui_windows.h)
// The frame installs ports that drive the real windows; tests and the
// headless runner install ports with scripted answers and recorders. Nothing
// in the core includes <windows.h>.
//
// A port that serves every concern derives from GameUiPort and is installed
// into all of them by one SetGameUi; a port of one concern is installed by
// its own setter (SetGameSound...).
#pragma once

#include "model/ui_files.h"
#include "model/ui_map_view.h"
#include "model/ui_notices.h"
#include "model/ui_sound.h"
#include "model/ui_windows.h"

class GameUiPort : public GameNoticesPort,
                   public GameFilesPort,
                   public MapViewPort,
                   public GameSoundPort,
                   public GameWindowsPort {
public:
    ~GameUiPort() override;
};

// Installs a port into every concern and returns the one SetGameUi installed
// before (the default port when none was); null reinstates the defaults.
GameUiPort* SetGameUi(GameUiPort* port);
