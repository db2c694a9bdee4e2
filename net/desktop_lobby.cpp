/*
 * Answers each lobby request with DPERR_NOTLOBBIED through an object that has no state of its own.
 * After InstallDesktopLobby has registered the creator, CreateDirectPlayLobby hands out a new such
 * object.
 */
#include "net/desktop_lobby.h"

namespace {

class DesktopLobby : public DirectPlayLobby {
public:
    NetResult GetConnectionSettings(uint32_t, void*, uint32_t*) override
    {
        return DPERR_NOTLOBBIED;
    }
    NetResult SetConnectionSettings(uint32_t, uint32_t, const DpLobbyConnection&) override
    {
        return DPERR_NOTLOBBIED;
    }
    NetResult ConnectEx(uint32_t, DirectPlay** out) override
    {
        // Leaves the caller no stale pointer.
        if (out)
            *out = nullptr;
        return DPERR_NOTLOBBIED;
    }
};

} // namespace

NetResult CreateDesktopLobby(DirectPlayLobby** out)
{
    *out = new DesktopLobby;
    return DP_OK;
}

void InstallDesktopLobby()
{
    SetDirectPlayLobbyCreator(CreateDesktopLobby);
}
