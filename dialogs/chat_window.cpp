// The chat window: dialog IDD_CHAT_DIALOG as child window 12, its subclassed edit, the
// enabling of its controls, the sending of a typed line, the receiving of a
// line into the chat window or the registered target, and the drawing of the
// owner-drawn list.
//
// Safety changes, on purpose:
// - a received text is read at most to its 85 bytes (it may lack its NUL)
//   and cut into list lines between characters;
// - the list keeps at most kChatShownLines lines, dropping the oldest;
// - a slot without a nation is drawn in black;
// - a registered target that no longer exists is forgotten, and the chat
//   window takes the lines again.
#include "dialogs/chat_window.h"

#include <cstring>

#include "display/draw_helpers_win.h"
#include "display/text_helpers.h"
#include "model/game_data.h"
#include "model/nation_status.h"
#include "model/records.h"
#include "net/chat_lines.h"
#include "window/child_windows.h"
#include "window/frame_link.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

// Selected lines are drawn on light blue.
constexpr COLORREF kSelectedLineColor = 0xFFE096;
constexpr COLORREF kLineColor = RGB(255, 255, 255);

// The chat's process-wide state: the port and the other target.
struct ChatState {
    ChatNetPort port;
    HWND target;
};

ChatState gChat;

// A chat window's own state, in its DWLP_USER from WM_INITDIALOG to
// WM_NCDESTROY: its list's font and the edit procedure its subclassed edit
// hands the other keys to.
struct ChatWindowState {
    HFONT font = nullptr;
    WNDPROC editProc = nullptr;
};

ChatWindowState* ChatWindowOf(HWND dialog)
{
    return dialog ? reinterpret_cast<ChatWindowState*>(GetWindowLongPtrA(dialog, DWLP_USER))
                  : nullptr;
}

bool PlayedHere(unsigned nation)
{
    return GetNationTable() && IsNationPlayedHere(nation);
}

// Nation n (1-4) takes part: its controller is neither absent nor
// non-participating.
bool NationTakesPart(int nation)
{
    const Nation* table = GetNationTable();
    if (!table || nation < 1 || nation > kChatNationCount)
        return false;
    const unsigned controller = table[nation - 1].controller;
    return controller != kControllerAbsent && controller != kControllerNotParticipating;
}

int OwnSlot()
{
    return gChat.port.ownSlot ? gChat.port.ownSlot() : -1;
}

// The nation index 0-3 of a slot, -1 when it has none.
int SlotNation(int slot)
{
    if (slot < 0 || slot > 3 || !gChat.port.slotNation)
        return -1;
    const int nation = gChat.port.slotNation(slot);
    return nation >= 0 && nation < kChatNationCount ? nation : -1;
}

HWND LineTarget()
{
    if (gChat.target && !IsWindow(gChat.target))
        gChat.target = nullptr;
    return gChat.target;
}

void SetBox(HWND dialog, int nation, bool checked, int enable)
{
    HWND box = GetDlgItem(dialog, IDC_CHAT_BLUE + nation - 1);
    SendMessageA(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (enable >= 0)
        EnableWindow(box, enable != 0);
}

// Adds one received line to a list: cut to its width, the bound kept, the
// last line selected.
void AddLineToList(HWND list, const char* line)
{
    RECT client = {};
    GetClientRect(list, &client);
    static ChatListLines pieces; // 7 KB kept off the stack; main thread only
    SplitChatLine(line, client.right - client.left, &pieces);
    for (int i = 0; i < pieces.count; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pieces.lines[i]));
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int drop = ChatLinesOverBound(static_cast<int>(count)); drop > 0; --drop)
        SendMessageA(list, LB_DELETESTRING, 0, 0);
    const LRESULT kept = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (kept > 0)
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(kept - 1), 0);
}

LRESULT CALLBACK ChatEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            SendMessageA(GetParent(edit), WM_COMMAND, wParam == VK_RETURN ? IDOK : IDCANCEL, 0);
            return 0;
        }
        break;
    case WM_COMMAND:
        return 0;
    default:
        break;
    }
    const ChatWindowState* window = ChatWindowOf(GetParent(edit));
    return window && window->editProc
               ? CallWindowProcA(window->editProc, edit, message, wParam, lParam)
               : DefWindowProcA(edit, message, wParam, lParam);
}

void OnChatInitDialog(HWND dialog)
{
    ChatWindowState* window = new ChatWindowState{};
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(window));
    window->font = CreateGameFont(kChatFontSize, true, false);
    HWND list = GetDlgItem(dialog, IDC_CHAT_LIST);
    if (window->font)
        SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(window->font), FALSE);
    SendMessageA(list, LB_SETCOLUMNWIDTH, kChatColumnWidth, 0);
    HWND edit = GetDlgItem(dialog, IDC_CHAT_TEXT);
    SendMessageA(edit, EM_LIMITTEXT, kChatInputChars, 0);
    window->editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ChatEditProc)));
    SetChildWindowHandle(kChildChat, dialog);
    RestoreChildWindowRect(dialog, kChildChat);
}

void OnChatSend(HWND dialog)
{
    char text[kChatInputChars * 2 + 1] = {};
    GetDlgItemTextA(dialog, IDC_CHAT_TEXT, text, sizeof text);
    CutChatInput(text, kChatInputChars);
    SendChatText(dialog, text);
    SetDlgItemTextA(dialog, IDC_CHAT_TEXT, "");
}

void OnChatCommand(HWND dialog, int id)
{
    switch (id) {
    case IDOK:
    case IDC_CHAT_SEND:
        OnChatSend(dialog);
        break;
    case IDCANCEL:
        SetDlgItemTextA(dialog, IDC_CHAT_TEXT, "");
        break;
    default:
        break;
    }
}

void OnChatClose(HWND dialog)
{
    SaveChildWindowRect(kChildChat);
    DestroyWindow(dialog);
}

void OnChatDestroy(HWND dialog)
{
    ChatWindowState* window = ChatWindowOf(dialog);
    if (window && window->font) {
        DeleteObject(window->font);
        window->font = nullptr;
    }
    ForgetChildWindow(dialog);
}

// After the children (the subclassed edit among them) are gone.
void OnChatNcDestroy(HWND dialog)
{
    delete ChatWindowOf(dialog);
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
}

} // namespace

void SetChatNetPort(const ChatNetPort* port)
{
    gChat.port = port ? *port : ChatNetPort{};
}

HWND CreateChatWindow()
{
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CHAT_DIALOG),
                                     FrameMainWindow(), ChatDlgProc, 0);
    if (dialog)
        ShowWindow(dialog, SW_SHOWNA);
    return dialog;
}

void ToggleChatWindow()
{
    ToggleChildWindow(kChildChat);
}

INT_PTR CALLBACK ChatDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnChatInitDialog(dialog);
        return FALSE;
    case WM_SHOWWINDOW:
        if (wParam)
            EnableChatControls(dialog, 1, 0);
        return FALSE;
    case UM_CHAT_ENABLE:
        EnableChatControls(dialog, static_cast<int>(wParam), static_cast<int>(lParam));
        return TRUE;
    case WM_COMMAND:
        OnChatCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DRAWITEM:
        if (wParam != static_cast<WPARAM>(IDC_CHAT_LIST))
            return FALSE;
        DrawChatItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_CLOSE:
        ToggleChildWindow(kChildChat);
        return TRUE;
    case UM_CHAT_CLOSE:
        OnChatClose(dialog);
        return TRUE;
    case WM_DESTROY:
        OnChatDestroy(dialog);
        return FALSE;
    case WM_NCDESTROY:
        OnChatNcDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

void EnableChatControls(HWND dialog, int enable, int mode)
{
    if (!IsWindow(dialog))
        return;
    static const int kFollowers[] = {IDC_CHAT_LIST, IDC_CHAT_RECIPIENTS, IDC_CHAT_TEXT,
                                     IDC_CHAT_SEND};
    for (int id : kFollowers)
        EnableWindow(GetDlgItem(dialog, id), enable != 0);
    const int ownNation = SlotNation(OwnSlot()) + 1; // 0: none
    for (int nation = 1; nation <= kChatNationCount; ++nation) {
        int on = -1; // left as it is
        if (mode == 1 || (mode == 0 && !enable))
            on = 0;
        else if (mode == 0)
            on = NationTakesPart(nation) && nation != ownNation ? 1 : 0;
        SetBox(dialog, nation, true, on);
    }
}

void SendChatText(HWND dialog, const char* text)
{
    bool ticked[kChatNationCount] = {};
    for (int i = 0; i < kChatNationCount; ++i)
        ticked[i] = IsDlgButtonChecked(dialog, IDC_CHAT_BLUE + i) == BST_CHECKED;
    SendChatToNations(dialog, ChatRecipientMask(ticked), text);
}

void SendChatToNations(HWND, unsigned recipients, const char* text)
{
    if (!gChat.port.sendChat)
        return;
    char typed[kChatInputChars * 2 + 1] = {};
    CopyTextWithin(text, sizeof typed - 1, typed, sizeof typed);
    CutChatInput(typed, kChatInputChars);
    // A failed send is not reported; the network object then echoes nothing.
    gChat.port.sendChat(static_cast<uint16_t>(recipients & 0xFFFF), typed, 1);
}

void AddChatLine(const NetChat* chat)
{
    if (!chat)
        return;
    HWND target = LineTarget();
    if (!target) {
        if (!IsChatLineForHere(chat->recipientMask, PlayedHere))
            return;
        if (!IsChildWindowOpen(kChildChat))
            ToggleChildWindow(kChildChat);
        target = GetChildWindow(kChildChat);
    }
    HWND list = IsWindow(target) ? GetDlgItem(target, IDC_CHAT_LIST) : nullptr;
    if (!list)
        return;
    char line[kChatTextBytes + 1] = {};
    std::memcpy(line, chat->text, kChatTextBytes);
    AddLineToList(list, line);
}

void ClearChatList(HWND window)
{
    if (HWND list = window ? GetDlgItem(window, IDC_CHAT_LIST) : nullptr)
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
}

void SetChatWindow(HWND window)
{
    gChat.target = window;
}

HWND GetChatTargetWindow()
{
    return LineTarget();
}

void DrawChatItem(HWND, const DRAWITEMSTRUCT* item)
{
    if (!item || item->itemID == static_cast<UINT>(-1))
        return;
    // A focus change away from the line marks it; the line is then drawn
    // over the mark as for any other change.
    if ((item->itemAction & ODA_FOCUS) != 0 && (item->itemState & ODS_FOCUS) == 0)
        DrawFocusRect(item->hDC, &item->rcItem);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(selected ? kSelectedLineColor : kLineColor);
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
    const COLORREF oldColor = SetTextColor(item->hDC, RGB(0, 0, 0));
    const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
    char text[kChatTextBytes + 1] = {};
    if (length > 0 && length < static_cast<LRESULT>(sizeof text)) {
        SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
        DrawChatLine(item->hDC, text, item->rcItem, false);
    }
    SetTextColor(item->hDC, oldColor);
}

void DrawChatLine(HDC dc, const char* line, const RECT& rect, bool plain)
{
    if (!dc || !line || !line[0])
        return;
    const COLORREF color = plain ? GetTextColor(dc) : NationColorRef(ChatLineSlot(line));
    DrawFontTextRect(dc, rect.left, rect.top, rect.right, rect.bottom, line + 1, kChatFontSize,
                     true, color, DT_LEFT | DT_NOPREFIX);
}

COLORREF NationColorRef(int slot)
{
    return static_cast<COLORREF>(ChatNationColor(SlotNation(slot)));
}
