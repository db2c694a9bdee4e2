// The lobby provider of a program started from the desktop: no lobby ever
// launched it, so every question to the lobby answers DPERR_NOTLOBBIED and
// the lobby start goes on silently as a program without a network game.
#pragma once

#include "net/direct_play.h"

// The creator for SetDirectPlayLobbyCreator.
NetResult CreateDesktopLobby(DirectPlayLobby** out);

// Installs CreateDesktopLobby as the program's lobby provider.
void InstallDesktopLobby();
