// A network object of a test opened on the in-process or socket provider
// (whichever is installed) under a player name, ready to host or join.
#pragma once

#include <vector>

#include "net/direct_play.h"
#include "net/direct_play_link.h"
#include "net/net_game.h"

// The provider's object, or null when it could not be made or initialised.
inline DirectPlay* OpenTestSession(NetGame* game, const char* name)
{
    game->OpenNetSession();
    DirectPlay* dp = nullptr;
    if (CreateDirectPlay(&dp) != DP_OK ||
        dp->InitializeConnection(DPSPGUID_TCPIP.bytes, 16, 0) != DP_OK)
        return nullptr;
    game->GetNetDirectPlayLink()->directPlay = dp;
    game->GetNetDirectPlayLink()->SetLinkPlayerName(name);
    return dp;
}

// Joins the first of the sessions found (the list the provider shows) as the
// join button does, with the list view of the dialog in use. True when
// joined.
inline bool JoinTestSession(NetGame* game, const std::vector<DpSessionDesc>& sessions,
                            SessionListView* view)
{
    if (sessions.empty())
        return false;
    SessionListNode node = {};
    node.instance = sessions[0].guidInstance;
    game->GetNetDirectPlayLink()->sessions = {node};
    game->GetNetDirectPlayLink()->view = view;
    int joined = 0;
    return game->JoinNetSession(&joined) == 1 && joined == 1;
}
