// The link's connection list, session search and join (see
// direct_play_link.h).
//
// Each line of the view stands for the entry of the same index: a connection
// line for connections[i], a session line for sessions[i]; the hint and
// searching lines stand for none (sessions is empty while one is shown).
// Entries are kept by value and are replaced only when the lines are
// refilled, so:
// - a search pass that the provider cancels (DPERR_USERCANCEL) leaves the
//   lines and their entries as they were, never a line without its entry;
// - no selected line (a selected session that has gone leaves none) is never
//   taken as an entry: joining then joins nothing, and the connection chosen
//   without a selected line is one without an address.
#include <cstdio>
#include <cstring>
#include <new>

#include "common/sjis_text.h"
#include "net/direct_play_link.h"
#include "net/dp_hub.h"
#include "net/socket_direct_play.h"
#include "net/wire_protocol.h"

namespace {

// Texts in Shift-JIS.
const char kTcpIpLine[] =
    "\x82\x73\x82\x62\x82\x6f\x81\x5e\x82\x68\x82\x6f\x90\xda\x91\xb1"; // ＴＣＰ／ＩＰ接続
const char kIpxLine[] = "\x82\x68\x82\x6f\x82\x77\x81\x5e\x82\x72\x82\x6f\x82\x77\x90\xda"
                        "\x91\xb1"; // ＩＰＸ／ＳＰＸ接続
const char kSearchingLine[] =
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8c\x9f\x8d\xf5\x92\x86..."; // ゲームを検索中...
const char kHintLine[] = "\x8c\x9f\x8d\xf5\x82\xf0\x89\x9f\x82\xb7\x82\xc6\x83\x51\x81\x5b"
                         "\x83\x80\x88\xea\x97\x97\x82\xaa\x95\x5c\x8e\xa6\x82\xb3\x82\xea"
                         "\x82\xdc\x82\xb7\x81\x42"; // 検索を押すとゲーム一覧が表示されます。
const char kSearchText[] = "\x8c\x9f\x8d\xf5";                            // 検索
const char kSearchingText[] = "\x8c\x9f\x8d\xf5\x92\x86...";              // 検索中...
const char kJoinText[] = "\x8e\x51\x89\xc1";                              // 参加
const char kSessionLineFormat[] = "%.*s (%d\x90\x6c/%d\x90\x6c\x92\x86)"; // %s (%d人/%d人中)

struct ConnectionFill {
    DirectPlayLink* link;
    SessionListView* view;
};

bool Succeeded(NetResult result)
{
    return result >= 0;
}

// Lists TCP/IP and IPX (under the game's own names) when a DirectPlay object
// can be initialised with them; every other provider is left out.
bool EnumConnectionsCallback(const DpGuid* serviceProvider, const void* connection,
                             uint32_t connectionSize, const char* name, uint32_t flags,
                             void* context)
{
    ConnectionFill* fill = static_cast<ConnectionFill*>(context);
    DirectPlay* probe = nullptr;
    if (!Succeeded(CreateDirectPlay(&probe)) || !probe) {
        delete probe;
        return true;
    }
    const bool usable = Succeeded(probe->InitializeConnection(connection, connectionSize, 0));
    delete probe;
    if (!usable || !serviceProvider)
        return true;
    const char* text = nullptr;
    if (*serviceProvider == DPSPGUID_TCPIP)
        text = kTcpIpLine;
    else if (*serviceProvider == DPSPGUID_IPX)
        text = kIpxLine;
    if (!text)
        return true;

    ConnectionLine line;
    try {
        if (connection && connectionSize) {
            const uint8_t* bytes = static_cast<const uint8_t*>(connection);
            line.blob.assign(bytes, bytes + connectionSize);
        }
        std::vector<ConnectionLine>& lines = fill->link->connections;
        const int index = fill->view->AddLine(text);
        if (index < 0 || static_cast<size_t>(index) > lines.size())
            return false;
        lines.insert(lines.begin() + index, std::move(line));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Collects the sessions of one pass, newest first; the pass ends with the
// time-out callback.
bool EnumSessionsCallback(const DpSessionDesc* desc, uint32_t* timeout, uint32_t flags,
                          void* context)
{
    if (flags & DPESC_TIMEDOUT)
        return false;
    std::vector<SessionListNode>* found = static_cast<std::vector<SessionListNode>*>(context);
    if (!desc || !found)
        return true;
    SessionListNode node;
    node.instance = desc->guidInstance;
    // The whole line first, then cut to the node's room: a line made long by
    // its name never ends in half a character.
    char line[sizeof desc->sessionName + 64];
    std::snprintf(line, sizeof line, kSessionLineFormat,
                  static_cast<int>(strnlen(desc->sessionName, sizeof desc->sessionName)),
                  desc->sessionName, static_cast<int>(desc->dwCurrentPlayers),
                  static_cast<int>(desc->dwMaxPlayers));
    TruncateDbcs(line, sizeof node.text - 1);
    std::memcpy(node.text, line, std::strlen(line) + 1);
    try {
        found->insert(found->begin(), node);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

DpSessionDesc SearchDesc(const DpGuid& application)
{
    DpSessionDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = kDpSessionDescSize;
    desc.guidApplication = application;
    return desc;
}

} // namespace

// ---- connections -----------------------------------------------------------

int DirectPlayLink::EnumConnectionsToList(SessionListView* listView)
{
    errorCode = 0;
    if (!listView)
        return 0;
    // The lines and their entries start empty together.
    listView->ClearLines();
    connections.clear();

    DirectPlay* lister = nullptr;
    if (!Succeeded(CreateDirectPlay(&lister)) || !lister) {
        delete lister;
        errorCode = kLinkErrorNotInstalled;
        return 0;
    }
    ConnectionFill fill = {this, listView};
    const NetResult result =
        lister->EnumConnections(&application, EnumConnectionsCallback, &fill, 0);
    delete lister;
    if (!Succeeded(result)) {
        errorCode = kLinkErrorNoConnections;
        return 0;
    }

    listView->FocusList();
    int chosen = 0;
    char text[256];
    for (int i = 0; i < listView->LineCount(); ++i) {
        listView->GetLineText(i, text, sizeof text);
        if (std::strcmp(text, connectionName) == 0) {
            chosen = i;
            break;
        }
    }
    if (listView->LineCount() > 0)
        listView->SelectLine(chosen);
    view = listView;
    return 1;
}

int DirectPlayLink::InitSelectedConnection(int* status)
{
    *status = 0;
    const int line = view ? view->SelectedLine() : -1;
    if (line >= 0)
        view->GetLineText(line, connectionName, sizeof connectionName);
    if (line < 0 || static_cast<size_t>(line) >= connections.size() ||
        connections[line].blob.empty()) {
        *status = 1;
        return 1;
    }
    // A connection chosen again (after a failed try) starts on a new object.
    if (directPlay && !session) {
        delete directPlay;
        directPlay = nullptr;
    }
    DirectPlay* made = nullptr;
    if (!Succeeded(CreateDirectPlay(&made)) || !made) {
        delete made;
        return 0;
    }
    const std::vector<uint8_t>& blob = connections[line].blob;
    if (!Succeeded(
            made->InitializeConnection(blob.data(), static_cast<uint32_t>(blob.size()), 0))) {
        delete made;
        return 0;
    }
    ApplyProgramMessageRules(made);
    directPlay = made;
    *status = 2;
    return 1;
}

// The program's sessions carry its messages only, and its guests speak to
// the host alone (the host passes on what it accepts).
void ApplyProgramMessageRules(DirectPlay* object)
{
    DpMessageRules rules;
    rules.maxMessageBytes = kNetMessageMaxBytes;
    rules.guestsReachHostOnly = true;
    SetSocketMessageRules(object, rules);
}

void DirectPlayLink::FreeConnectionList()
{
    connections.clear();
    view = nullptr;
}

// ---- sessions --------------------------------------------------------------

void DirectPlayLink::ResetSessionList(SessionListView* newView)
{
    if (newView) {
        view = newView;
        view->SetSearchButtonText(kSearchText);
    }
    FreeSessionList();
    if (!view)
        return;
    view->ClearLines();
    if (searching) {
        view->AddLine(kSearchingLine);
        NotifyLinkOwner(kLinkSearchRunning, kSearchingText);
    } else {
        view->AddLine(kHintLine);
        NotifyLinkOwner(kLinkSearchStopped, kSearchText);
    }
    view->SelectLine(0);
    view->EnableJoinButton(false);
    NotifyLinkOwner(kLinkNoSession, kJoinText);
}

int DirectPlayLink::ToggleSessionSearch(int* searchingOut)
{
    searching = searching ? 0 : 1;
    *searchingOut = static_cast<int>(searching);
    if (searching) {
        if (view) {
            view->SetSearchButtonText(kSearchingText);
        }
        NotifyLinkOwner(kLinkSearchRunning, kSearchingText);
        if (view) {
            view->StartSearchTimer(kLinkSearchIntervalMs);
            searchTimer = 1;
        }
        RefreshSessionList();
        return 1;
    }

    if (view && searchTimer) {
        view->KillSearchTimer();
    }
    searchTimer = 0;
    if (directPlay) {
        const NetResult result = directPlay->EnumSessions(
            SearchDesc(application), 0, EnumSessionsCallback, nullptr, DPENUMSESSIONS_STOPASYNC);
        if (!Succeeded(result) && result != KV_E_FAIL)
            return 0;
    }
    if (view)
        view->SetSearchButtonText(kSearchText);
    NotifyLinkOwner(kLinkSearchStopped, kSearchText);
    ResetSessionList();
    return 1;
}

void SearchTimerProc()
{
    if (gCurrentLink)
        gCurrentLink->RefreshSessionList();
}

int DirectPlayLink::RefreshSessionList()
{
    bool haveRemembered = false;
    DpGuid remembered = {};
    const int selected = view ? view->SelectedLine() : -1;
    if (selected >= 0 && static_cast<size_t>(selected) < sessions.size()) {
        remembered = sessions[selected].instance;
        haveRemembered = true;
    }

    std::vector<SessionListNode> found;
    const NetResult result =
        directPlay ? directPlay->EnumSessions(SearchDesc(application), 0, EnumSessionsCallback,
                                              &found, DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC)
                   : KV_E_FAIL;
    if (result == DP_OK) {
        if (view)
            view->SetListRedraw(false);
        if (!found.empty() && view) {
            sessions.swap(found);
            view->ClearLines();
            view->EnableJoinButton(true);
            NotifyLinkOwner(kLinkSessionsListed, kJoinText);
            int chosen = haveRemembered ? -1 : 0;
            for (size_t i = 0; i < sessions.size(); ++i) {
                if (view->AddLine(sessions[i].text) < 0) {
                    sessions.resize(i); // no entry without its line
                    break;
                }
                if (haveRemembered && sessions[i].instance == remembered)
                    chosen = static_cast<int>(i);
            }
            view->SelectLine(chosen);
        } else {
            ResetSessionList();
        }
        if (view) {
            view->SetListRedraw(true);
            view->InvalidateList();
        }
        return 1;
    }
    if (result == DPERR_USERCANCEL) {
        if (searching)
            NotifyLinkOwner(kLinkSearchCancelled, kSearchText);
        return 1;
    }
    ResetSessionList();
    return result == DPERR_CONNECTING ? 1 : 0;
}

void DirectPlayLink::FreeSessionList()
{
    sessions.clear();
}

int DirectPlayLink::JoinDirectPlaySession(int* joined)
{
    *joined = 0;
    const int line = view ? view->SelectedLine() : -1;
    if (line < 0 || static_cast<size_t>(line) >= sessions.size())
        return 1;
    if (!directPlay)
        return 0;
    DpSessionDesc desc = SearchDesc(application);
    desc.guidInstance = sessions[line].instance;
    if (!Succeeded(directPlay->Open(desc, DPOPEN_JOIN)))
        return 0;
    host = 0;
    MakeSessionObjects();
    if (!player)
        return 0;
    *joined = player->CreateOwnPlayer(playerName, receiveEvent, nullptr, 0, 0);
    return *joined;
}
