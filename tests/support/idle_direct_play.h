// A DirectPlay object that answers every call as an idle, empty network
// would: no connections, no sessions, no messages, every send and change
// accepted, the session description not to be had. Test doubles derive from
// it and override only the calls they script or record.
#pragma once

#include "net/direct_play.h"

class IdleDirectPlay : public DirectPlay {
public:
    NetResult EnumConnections(const DpGuid*, DpEnumConnectionsCallback, void*, uint32_t) override
    {
        return DP_OK;
    }
    NetResult InitializeConnection(const void*, uint32_t, uint32_t) override { return DP_OK; }
    NetResult EnumSessions(const DpSessionDesc&, uint32_t, DpEnumSessionsCallback, void*,
                           uint32_t) override
    {
        return DP_OK;
    }
    NetResult Open(const DpSessionDesc&, uint32_t) override { return DP_OK; }
    NetResult Close() override { return DP_OK; }
    NetResult CreatePlayer(DPID* id, const char*, DpReceiveSignal*, const void*, uint32_t,
                           uint32_t) override
    {
        *id = 2;
        return DP_OK;
    }
    NetResult DestroyPlayer(DPID) override { return DP_OK; }
    NetResult EnumPlayers(const DpGuid*, DpEnumPlayersCallback, void*, uint32_t) override
    {
        return DP_OK;
    }
    NetResult Receive(DPID*, DPID*, uint32_t, void*, uint32_t*) override
    {
        return DPERR_NOMESSAGES;
    }
    NetResult Send(DPID, DPID, uint32_t, const void*, uint32_t) override { return DP_OK; }
    NetResult SendEx(DPID, DPID, uint32_t, const void*, uint32_t, uint32_t, uint32_t, void*,
                     uint32_t*) override
    {
        return DP_OK;
    }
    NetResult GetSessionDesc(void*, uint32_t*) override { return DPERR_UNSUPPORTED; }
    NetResult SetSessionDesc(const DpSessionDesc&, uint32_t) override { return DP_OK; }
    NetResult SetPlayerData(DPID, const void*, uint32_t, uint32_t) override { return DP_OK; }
};
