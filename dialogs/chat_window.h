// The chat window "チャット" (dialog 148), child window 12: a modeless dialog
// in which the players of a network game write short lines to the nations
// whose boxes are ticked, with the received lines listed in the colour of
// the sender's nation. Received lines arrive through AddChatLine (the
// network notification 12). Another window (the network conditions dialog)
// may register itself with SetChatWindow to take the lines instead; its own
// list IDC_CHAT_LIST then receives them.
//
// The window reaches the network object only through the ChatNetPort the
// program installs, so it builds and is tested without a session.
#pragma once

#include <windows.h>

#include <cstdint>

#include "net/wire_protocol.h"
#include "resources/resource_ids.h"

enum : int {
    kChatColumnWidth = 60,
};

enum : UINT {
    // Chat dialog: EnableChatControls (wParam enable, lParam mode).
    UM_CHAT_ENABLE = WM_USER + 2028,
};

// Network play as the chat reaches it. Null entries: no session (nothing is
// sent, no own slot, no slot has a nation).
struct ChatNetPort {
    // Message 12 to every machine with the line "%d%s>%s" (own slot, own
    // name, text) when named, else "%d%s"; on success the network object
    // hands the same line back here (AddChatLine) as its local echo. 0 on
    // success.
    int (*sendChat)(uint16_t mask, const char* text, int named);
    // This machine's slot 0-3; anything else when it has none.
    int (*ownSlot)();
    // The nation index 0 (Blue) to 3 (Yellow) the player of a slot chose;
    // anything else when the slot has none.
    int (*slotNation)(int slot);
};
// Installs the port (copied); null: none.
void SetChatNetPort(const ChatNetPort* port);

// Child window 12's creator: dialog 148 made modeless, owned by the main
// frame, shown without activation. Null on failure.
HWND CreateChatWindow();
// The menu command (チャット, Shift+Ctrl+C): opens or closes child window 12.
void ToggleChatWindow();
INT_PTR CALLBACK ChatDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The list, the group, the edit and the send button follow enable. The four
// boxes are ticked; mode 1 disables them; mode 0 with enable enables the box
// of each nation that takes part (controller neither absent nor
// non-participating) other than this machine's own, and disables the rest;
// mode 0 without enable disables them all; other modes leave them as they
// are. This machine's own nation's box is thus always ticked and disabled,
// and its bit always in the mask: that is how the sender's echo passes the
// receivers' filter.
void EnableChatControls(HWND dialog, int enable, int mode);
// A typed line to the ticked nations (bit n - 1 for nation n), named.
void SendChatText(HWND dialog, const char* text);
// The same with a mask the caller made (the network conditions dialog's
// chat pane, which has boxes of its own).
void SendChatToNations(HWND dialog, unsigned recipients, const char* text);

// Notification 12 (main thread): a line sent or received. Without another
// target it is dropped unless one of its recipients is played here, and the
// chat window opens when it is closed; the target's list IDC_CHAT_LIST takes it,
// cut into list lines that fit the list's width, the oldest lines dropped
// beyond the list's bound, and the last line selected.
void AddChatLine(const NetChat* chat);
// Empties the received lines of a window's list IDC_CHAT_LIST (the chat
// window or a registered target); nothing for a window without one.
void ClearChatList(HWND window);
// The other target for received lines (null: the chat window again).
void SetChatWindow(HWND window);
HWND GetChatTargetWindow();

// An item of an owner-drawn chat list (WM_DRAWITEM of list IDC_CHAT_LIST): a
// focus change without the focus state first draws the focus rectangle; then,
// for every change, the item is filled light blue when selected, else white,
// and the line drawn by DrawChatLine.
void DrawChatItem(HWND dialog, const DRAWITEMSTRUCT* item);
// A list line without its slot digit, in the 12-pixel game font, single line
// and vertically centred, in the colour of the sender's nation (black for a
// slot without one) or, when plain, in the DC's text colour.
void DrawChatLine(HDC dc, const char* line, const RECT& rect, bool plain);
// The colour of the nation of a slot; black for a slot without a nation or
// outside 0-3.
COLORREF NationColorRef(int slot);
