// The label window.
#include "frame/label_window.h"

#include <cstdio>
#include <cstring>

#include "dialogs/notices.h"
#include "display/dib_utils_win.h"
#include "display/draw_helpers_win.h"
#include "display/game_palette.h"
#include "display/hex_geometry.h"
#include "display/text_helpers.h"
#include "display/view_geometry.h"
#include "display/weapon_list_rules.h"
#include "frame/main_frame.h"
#include "frame/map_view.h"
#include "frame/win32_game_ui.h"
#include "model/game_data.h"
#include "model/label_cards.h"
#include "model/labels.h"
#include "model/nation_status.h"
#include "window/child_windows.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"
#include "window/window_messages.h"
#include "window/window_place.h"

namespace {

const char kBoxCaption[] = "ラベル";
const char kStuckText[] = "一度貼り付けたラベルは貼り替えできません。";
const char kLocalVictoryText[] =
    "シングルゲームでは勝利条件ラベルの貼り替えや書き換えはできません。";
const char kVictoryDeleteText[] = "勝利条件ラベルは削除できません。";
const char kNothingToDeleteText[] = "削除するデータがありません";
const char kDeleteQuestion[] = "このラベルの情報を削除しますか？";

// Top-left corners of cards 1 to 4 in the off-screen picture, two to a row, indexed by card - 1.
// Drawing and hit testing both read this table, so moving a card here moves its clickable area
// too. The left margin of 28 leaves room for the number box, which starts 20 pixels further left,
// at 8.
const POINT kCardPlaces[kLabelCardCount] = {{28, 8}, {278, 8}, {28, 98}, {278, 98}};
const COLORREF kCurrentCardColor = RGB(150, 224, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const int kNumberBox = 16;

// What the window holds between messages. There is one instance, so the code assumes one label
// window at a time; OnDestroy puts every field back to these defaults, and a null window or
// picture means that none is open.
struct LabelWindowState {
    HWND window = nullptr;
    DibImage* picture = nullptr;
    DibImage* cardSheet = nullptr;
    HFONT buttonFont = nullptr;
    // Equals the offset of the kind's radio button from kIdLabelPartyKind: OnCommand subtracts
    // that id to get the kind and WM_SETFOCUS adds it back. The kinds and the button ids must
    // therefore keep the same order.
    int kind = kLabelKindParty;
    // The highlighted card, 1 to 4, and the one the delete button acts on. It goes back to 1 on a
    // change of kind and on UM_REFRESH.
    int currentCard = 1;
    bool dragging = false;
    // The card the press took hold of. It is kept apart from currentCard because a refresh in
    // mid-drag sets that one back to 1, and EndDrag leaves it alone so that the paste can still
    // read it.
    int draggedCard = 0;
    HCURSOR savedCursor = nullptr;
    // Needed beside savedCursor because SetCursor may return null when no cursor was shown, so a
    // null handle cannot mean that nothing was saved.
    bool cursorSet = false;
};

LabelWindowState gLabels;
// Kept outside gLabels so that the reset in OnDestroy does not drop an installed finder.
LabelDropFinder gDropFinder = nullptr;

bool IsNetwork()
{
    // Without a game mode block the answer is false, so callers treat having no game like a local
    // one.
    return GetGameModeBlock() && !IsLocalGameMode();
}

bool VictoryLabelsOn()
{
    return GetGameHeader() && GetGameHeader()->victoryLabels != 0;
}

int Box(HWND owner, const char* text, UINT style = MB_OK)
{
    return ShowProgramMessageBox(owner, text, kBoxCaption, style);
}

// Draws the small numbered box to the left of a card. Card 2 at (278, 8) gets its box from (258,
// 38) to (273, 53) and its digit at (264, 41).
void DrawCardNumber(HWND window, DibImage* picture, int card)
{
    const POINT place = kCardPlaces[card - 1];
    const int x = place.x - 20;
    const int y = place.y + 30;
    // The highlight follows the window's own current card whatever picture is passed in, so
    // currentCard has to be set before the drawing starts.
    if (card == gLabels.currentCard)
        FillRectOnDib(window, picture, x, y, x + kNumberBox - 1, y + kNumberBox - 1,
                      kCurrentCardColor);
    FrameRectOnDib(window, picture, x, y, x + kNumberBox - 1, y + kNumberBox - 1, kBlack);
    char digit[4];
    std::snprintf(digit, sizeof digit, "%d", card);
    DrawFontTextOnDib(window, picture, x + 6, y + 3, digit, 12, true, kBlack);
}

// The result points into the label table itself, or is null when the card has no slot. The table
// must exist: DrawLabelCards checks that before it calls here.
const Label* CardLabel(int kind, int card)
{
    const unsigned slot = GetLabelSlot(kind, card);
    return slot == kNoLabelSlot ? nullptr : GetLabelTable() + slot;
}

// Rebuilds the off-screen picture and marks the window for painting; WM_PAINT then only copies the
// bitmap. It does nothing without a picture, which is the case after OnDestroy.
void Redraw(HWND window)
{
    if (!gLabels.picture)
        return;
    DrawLabelCards(window, gLabels.picture, gLabels.cardSheet, gLabels.kind);
    InvalidateRect(window, nullptr, FALSE);
}

void SetLabelDragCursor(bool on)
{
    if (on) {
        HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kLabelDragCursor));
        // A missing cursor resource falls back to the system cross, so the drag still shows a
        // cursor of its own.
        if (!cursor)
            cursor = LoadCursorA(nullptr, IDC_CROSS);
        gLabels.savedCursor = SetCursor(cursor);
        gLabels.cursorSet = true;
    } else if (gLabels.cursorSet) {
        // Runs only after a matching call with true, so a second call to end the drag cannot put
        // back an outdated cursor.
        SetCursor(gLabels.savedCursor);
        gLabels.cursorSet = false;
    }
}

// The drag over without effect: dragging cleared before the capture is
// released, so the capture-change message that follows finds no drag.
void EndDrag()
{
    const bool was = gLabels.dragging;
    gLabels.dragging = false;
    if (!was)
        return;
    // The capture is released only while this window still holds it; another window may have taken
    // it in the meantime.
    if (GetCapture() == gLabels.window)
        ReleaseCapture();
    SetLabelDragCursor(false);
}

// The hex is the one under the release point the button-up message carries
// (where the pointer was when the button came up), not under wherever the
// pointer has moved by the time the message is handled.
bool FindDropHex(POINT screen, int* x, int* y)
{
    // An installed finder answers alone; none of the window geometry below is consulted.
    if (gDropFinder)
        return gDropFinder(screen, x, y);
    HWND frame = GetChildWindow(kChildViewFrame);
    HWND map = GetMapWindow();
    if (!frame || !map)
        return false;
    // The release point must lie in the client area of the map view frame. This is checked before
    // the conversion to a hex, so a release over the rest of the screen is refused here.
    POINT p = screen;
    ScreenToClient(frame, &p);
    RECT client;
    GetClientRect(frame, &client);
    if (!PtInRect(&client, p))
        return false;
    // Converted a second time because the frame and the map window each have their own client
    // origin.
    POINT onMap = screen;
    ScreenToClient(map, &onMap);
    // Column and row count from the top-left hex in view, so the view origin is added to get the
    // map hex: origin 10 and column 3 give 13. The results are written only on success.
    int column = 0, row = 0;
    if (!PixelToHex(GetViewHexOrigin(), onMap.x, onMap.y, &column, &row))
        return false;
    *x = gViewOrigin[0] + column;
    *y = gViewOrigin[1] + row;
    return true;
}

// ---- messages ----

LRESULT OnCreate(HWND window)
{
    gLabels.window = window;
    SetChildWindowHandle(kChildLabels, window);
    if (!gLabels.picture) {
        // The picture gets the game palette as its colour table, in RGBQUAD's order of blue,
        // green, red. HitLabelCard relies on this when it looks a pixel's index up in the same
        // table.
        RGBQUAD colors[256];
        for (int i = 0; i < 256; ++i)
            colors[i] = RGBQUAD{gGameColorTable[i].blue, gGameColorTable[i].green,
                                gGameColorTable[i].red, 0};
        gLabels.picture = new DibImage(window, kLabelPictureWidth, kLabelPictureHeight, colors);
    }
    if (!gLabels.cardSheet)
        gLabels.cardSheet = new DibImage(kLabelCardSheet);
    if (!gLabels.buttonFont)
        gLabels.buttonFont = CreateGameFont(12, true, false);
    RestoreChildWindowRect(window, kChildLabels);
    // The window is sized so that its client area is exactly the 500 x 250 picture, with the
    // borders its styles add. This comes after the saved rectangle is restored: SWP_NOMOVE keeps
    // the restored position, while the size from the picture wins.
    RECT outer = {0, 0, kLabelPictureWidth, kLabelPictureHeight};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    gLabels.kind = kLabelKindParty;
    gLabels.currentCard = 1;
    DrawLabelCards(window, gLabels.picture, gLabels.cardSheet, gLabels.kind);
    // WS_GROUP on the first radio button opens the group and WS_GROUP on the delete button closes
    // it, so the automatic switching stays among the three kinds. BS_PUSHLIKE makes them look like
    // push buttons that stay down.
    struct Button {
        int id, x, width;
        const char* caption;
        DWORD style;
    };
    const Button buttons[] = {
        {kIdLabelPartyKind, 28, 110, "部隊ラベル", BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP},
        {kIdLabelHexKind, 142, 110, "地形建物ラベル", BS_AUTORADIOBUTTON | BS_PUSHLIKE},
        {kIdLabelVictoryKind, 256, 110, "勝利条件ラベル", BS_AUTORADIOBUTTON | BS_PUSHLIKE},
        {kIdLabelDelete, 386, 100, "ラベル削除", BS_PUSHBUTTON | WS_GROUP},
    };
    for (const Button& b : buttons)
        CreateCaptionButton(window, b.id, b.x, 196, b.width, 22, b.style, b.caption,
                            gLabels.buttonFont);
    CheckRadioButton(window, kIdLabelPartyKind, kIdLabelVictoryKind, kIdLabelPartyKind);
    gLabels.dragging = false;
    return 0;
}

void OnShow(HWND window, bool shown)
{
    if (!shown)
        return;
    // In a network game played without victory labels the kind returns to party on every showing,
    // since the window may have been left on the victory kind.
    const bool victoryOff = IsNetwork() && !VictoryLabelsOn();
    if (victoryOff) {
        gLabels.kind = kLabelKindParty;
        Redraw(window);
        CheckRadioButton(window, kIdLabelPartyKind, kIdLabelVictoryKind, kIdLabelPartyKind);
    }
    // Set on every showing, in both directions, so a button disabled for one game is enabled again
    // for the next.
    EnableWindow(GetDlgItem(window, kIdLabelVictoryKind), !victoryOff);
}

void ShowPressRefusal(HWND window, LabelCardPress press)
{
    // Only these two refusals have a text; any other result that is not allowed passes without a
    // box.
    if (press == kCardPressStuck)
        Box(window, kStuckText);
    else if (press == kCardPressLocalVictory)
        Box(window, kLocalVictoryText);
}

// The card under a press or double-click that may be used: 1-4, or 0 for
// none and for a refused card (its box shown).
int UsableCardAt(HWND window, POINT point)
{
    const int card = HitLabelCard(window, point);
    if (card == 0)
        return 0;
    const LabelCardPress press = GetLabelCardPress(gLabels.kind, card);
    if (press != kCardPressAllowed) {
        ShowPressRefusal(window, press);
        return 0;
    }
    return card;
}

// Starts a drag from a usable card. The first press of a double-click comes through here as well:
// its release inside the window ends the drag without pasting, and the comment dialog opens on the
// double-click message after it.
void OnButtonDown(HWND window, POINT point)
{
    const int card = UsableCardAt(window, point);
    if (card == 0 || gLabels.dragging)
        return;
    gLabels.currentCard = gLabels.draggedCard = card;
    // With the capture, the button-up reaches this window even when the pointer is over the map,
    // which is how a drop outside is noticed.
    SetCapture(window);
    gLabels.dragging = true;
    SetLabelDragCursor(true);
    Redraw(window);
}

void OnButtonUp(HWND window, POINT point)
{
    if (IsNetwork() && gLabels.kind == kLabelKindVictory && !VictoryLabelsOn())
        return;
    if (!gLabels.dragging)
        return;
    RECT client;
    GetClientRect(window, &client);
    // The point is relative to this window and may lie outside it, so it is turned into screen
    // coordinates, which FindDropHex converts for the other windows.
    POINT screen = point;
    ClientToScreen(window, &screen);
    int x = 0, y = 0;
    // A release inside the label window counts as a cancelled drag, as does one where no hex is
    // found; neither pastes nor shows a box.
    if (PtInRect(&client, point) || !FindDropHex(screen, &x, &y)) {
        EndDrag();
        return;
    }
    // The drag ends before the paste because PasteLabel may open a message box, which should not
    // appear with the capture and the drag cursor still on.
    EndDrag();
    PasteLabel(window, gLabels.kind, gLabels.draggedCard, x, y);
    Redraw(window);
    SendToChildWindow(kChildUnitList, UM_REFRESH, 1, 0);
    RedrawMapView();
}

// Edits the comment of the card under the pointer. A cancelled dialog returns before anything is
// stored or redrawn.
void OnDoubleClick(HWND window, POINT point)
{
    const int card = UsableCardAt(window, point);
    if (card == 0)
        return;
    char comment[kLabelCommentBytes];
    GetLabelComment(gLabels.kind, card, comment);
    if (!InputLabelComment(window, comment))
        return;
    // The comment is this machine's own note: it is not sent to the others.
    SetLabelComment(gLabels.kind, card, comment);
    Redraw(window);
    RedrawMapView();
}

void OnDeleteButton(HWND window)
{
    // The checks run from the general to the particular: victory labels are refused whatever the
    // card, then an empty slot, and only then is the question asked.
    if (gLabels.kind == kLabelKindVictory) {
        Box(window, kVictoryDeleteText);
        return;
    }
    if (!IsLabelSlotUsed(gLabels.kind, gLabels.currentCard, 0)) {
        Box(window, kNothingToDeleteText);
        return;
    }
    if (Box(window, kDeleteQuestion, MB_YESNO) != IDYES)
        return;
    DeleteLabel(window, gLabels.kind, gLabels.currentCard);
    Redraw(window);
    RedrawMapView();
    RefreshChildWindows();
}

void OnCommand(HWND window, int id)
{
    switch (id) {
    case kIdLabelPartyKind:
    case kIdLabelHexKind:
    case kIdLabelVictoryKind:
        // Turns the button id into the kind: 8003 - 8001 = 2 for the victory labels.
        gLabels.kind = id - kIdLabelPartyKind;
        gLabels.currentCard = 1;
        CheckRadioButton(window, kIdLabelPartyKind, kIdLabelVictoryKind, id);
        Redraw(window);
        break;
    case kIdLabelDelete:
        OnDeleteButton(window);
        break;
    default:
        break;
    }
}

void OnDestroy(HWND window)
{
    // Ends a drag while gLabels still holds the window handle that EndDrag compares with the
    // capture.
    EndDrag();
    if (IsIconic(window))
        SetChildWindowState(kChildLabels, kChildIconic);
    else
        SaveChildWindowRect(kChildLabels);
    delete gLabels.cardSheet;
    delete gLabels.picture;
    if (gLabels.buttonFont)
        DeleteObject(gLabels.buttonFont);
    // Stored again, iconic or not: an icon gives the rectangle it returns to.
    SaveChildWindowRect(kChildLabels);
    ForgetChildWindow(window);
    // Comes last, since the steps above read the handles. From here on RefreshLabelWindow finds no
    // window and Redraw no picture, so late calls do nothing.
    gLabels = LabelWindowState{};
}

POINT PointOf(LPARAM lParam)
{
    // The halves are read as signed: with the capture held, a point left of or above the client
    // area is negative. The low word 0xFFF6 must give -10, not 65526, or the conversion to screen
    // coordinates would land far off.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

INT_PTR CALLBACK LabelCommentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // lParam is the edit buffer on InputLabelComment's stack. It stays valid for the life of
        // the dialog because that function waits for the modal dialog to end.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        // Limits what the user can type; text set by the program is not cut by this limit.
        SendDlgItemMessageA(dialog, IDC_LABEL_COMMENT_EDIT, EM_LIMITTEXT, kLabelCommentChars, 0);
        SetDlgItemTextA(dialog, IDC_LABEL_COMMENT_EDIT, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            char* buffer = reinterpret_cast<char*>(GetWindowLongPtrA(dialog, DWLP_USER));
            // The buffer is written only on OK, with at most kLabelCommentBytes - 1 characters and
            // a terminator, so its size must match that constant.
            GetDlgItemTextA(dialog, IDC_LABEL_COMMENT_EDIT, buffer, kLabelCommentBytes);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

void DrawLabelCards(HWND window, DibImage* picture, DibImage* cardSheet, int kind)
{
    if (!picture)
        return;
    // The white ground comes first and stays when there is no game, so nothing from an earlier
    // kind remains. HitLabelCard takes white as no card.
    FillRectOnDib(window, picture, 0, 0, kLabelPictureWidth - 1, kLabelPictureHeight - 1, kWhite);
    if (!GetLabelTable() || !GetGameHeader())
        return;
    int cards = kLabelCardCount;
    // A network game has one victory card or none; a local game shows all four.
    if (kind == kLabelKindVictory && IsNetwork())
        cards = VictoryLabelsOn() ? 1 : 0;
    for (int card = 1; card <= cards; ++card) {
        const Label* label = CardLabel(kind, card);
        // A card without a label is skipped but the places do not close up: without card 2, card 3
        // still stands at its own place.
        if (!label)
            continue;
        const POINT place = kCardPlaces[card - 1];
        DrawCardNumber(window, picture, card);
        if (kind == kLabelKindVictory) {
            // Which of the two victory pictures to use comes from the game header in a network
            // game and from the label itself in a local one.
            const int column = IsNetwork() ? (GetGameHeader()->victoryLabelTarget ? 1 : 0)
                                           : (label->isHexLabel ? 1 : 0);
            // Only the value 1 counts as broken. The state passed on is 1 for an intact victory
            // label and 2 for a broken one, while the other kinds pass 0.
            const int broken = label->broken == 1 ? 1 : 0;
            DrawLabelCardPicture(window, picture, cardSheet, place.x, place.y, column, broken + 1);
            DrawLabelCard(window, picture, place.x, place.y, label, broken + 1);
        } else {
            DrawLabelCardPicture(window, picture, cardSheet, place.x, place.y, kind, 0);
            DrawLabelCard(window, picture, place.x, place.y, label, 0);
        }
    }
}

// The card is found in the off-screen picture (what the window shows), so
// a window partly covered or off the screen still answers: white is no card.
int HitLabelCard(HWND window, POINT point)
{
    (void)window;
    DibImage* picture = gLabels.picture;
    // The bounds are checked before the pixel is read, so a point outside the picture is no card.
    if (!picture || point.x < 0 || point.y < 0 || point.x >= picture->DibGetWidth() ||
        point.y >= picture->DibGetHeight())
        return 0;
    const uint8_t* pixel = picture->DibPixelAddress(point.x, point.y);
    if (!pixel)
        return 0;
    const Rgbq& color = gGameColorTable[*pixel];
    if (color.red == 255 && color.green == 255 && color.blue == 255)
        return 0;
    // The number boxes are coloured too, so the pixel test alone is not enough: card 1's box ends
    // at x = 23, before its card begins at 28, and falls through to 0.
    for (int card = 1; card <= kLabelCardCount; ++card) {
        const POINT place = kCardPlaces[card - 1];
        if (point.x >= place.x && point.x <= place.x + kLabelCardWidth && point.y >= place.y &&
            point.y <= place.y + kLabelCardHeight)
            return card;
    }
    return 0;
}

// The dialog works on a copy, so Cancel leaves the caller's text as it was. The buffer must hold
// kLabelCommentBytes.
int InputLabelComment(HWND owner, char buffer[33])
{
    char edit[kLabelCommentBytes];
    CopyGameText(edit, sizeof edit, buffer, kLabelCommentBytes - 1);
    const INT_PTR result = RunModalDialog(MAKEINTRESOURCEA(kLabelCommentDialog), owner,
                                          LabelCommentDlgProc, reinterpret_cast<LPARAM>(edit));
    // Only 1, the OK result, is accepted; every other value counts as cancelled.
    if (result != 1)
        return 0;
    // Cleared over its whole length first, so no bytes of a longer old comment stay behind the new
    // terminator.
    std::memset(buffer, 0, kLabelCommentBytes);
    CopyGameText(buffer, kLabelCommentBytes, edit, kLabelCommentBytes - 1);
    return 1;
}

int PasteLabel(HWND window, int kind, int card, int x, int y)
{
    const LabelPasteResult result = PasteLabelAt(kind, card, x, y);
    // A result with a message is a refusal: its box is shown and nothing is refreshed. The return
    // value is 1 for kPasteDone alone, so a result without a message can still give 0.
    if (const char* text = GetLabelPasteMessage(result)) {
        Box(window, text);
        return 0;
    }
    if (PasteRefreshesAll(kind, result))
        RefreshChildWindows();
    return result == kPasteDone ? 1 : 0;
}

void DeleteLabel(HWND window, int kind, int card)
{
    if (DeleteLabelAt(kind, card) < 0)
        Box(window, kVictoryDeleteText);
}

void RefreshLabelWindow()
{
    // Sent rather than posted, so the picture is already redrawn when this returns; only the
    // painting is left.
    if (gLabels.window)
        SendMessageA(gLabels.window, UM_REFRESH, 0, 0);
}

void SetLabelDropFinder(LabelDropFinder finder)
{
    gDropFinder = finder;
}

int GetLabelWindowKind()
{
    return gLabels.kind;
}

int GetLabelWindowCard()
{
    return gLabels.currentCard;
}

bool IsLabelDragging()
{
    return gLabels.dragging;
}

int RegisterLabelTableClass(HINSTANCE instance)
{
    // CS_DBLCLKS is what makes Windows send double-click messages to this class; without it the
    // comment dialog would not open.
    return RegisterInfoWindowClass(instance, kChildLabels, LabelTableWndProc, 9003, CS_DBLCLKS);
}

HWND CreateLabelTableWindowIn(HWND mdiClient)
{
    // The failure box's tag names the weapon window: the label window has
    // always reported its failures so.
    return CreateInfoMdiChild(mdiClient, kChildLabels, IDS_LABEL_WINDOW_TITLE,
                              {kLabelWindowWidth, kLabelWindowHeight}, kInfoWindowStyle,
                              SW_SHOWNORMAL, "weaponInfo");
}

HWND CreateLabelTableWindow()
{
    return CreateLabelTableWindowIn(GetMdiClient());
}

LRESULT CALLBACK LabelTableWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_SHOWWINDOW:
        OnShow(window, wParam != 0);
        break;
    case WM_PAINT:
        PaintWindowBitmap(window, gLabels.picture ? gLabels.picture->DibGetHBitmap() : nullptr);
        return 0;
    case WM_ERASEBKGND:
        // The background is reported as erased, which avoids a flash of blank window before the
        // picture is copied.
        return 1;
    case WM_SETFOCUS:
        // The keyboard goes on to the radio button of the kind on show, so the arrow keys start
        // from the right one.
        SetFocus(GetDlgItem(window, kIdLabelPartyKind + gLabels.kind));
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(window, PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(window, PointOf(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(window, PointOf(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken away mid-drag (another window, a box): the drag ends.
        if (gLabels.dragging && reinterpret_cast<HWND>(lParam) != window) {
            // The capture has already moved on, so only the flag and the cursor are put right
            // here; EndDrag's release is not wanted.
            gLabels.dragging = false;
            SetLabelDragCursor(false);
        }
        return 0;
    case WM_COMMAND:
        OnCommand(window, LOWORD(wParam));
        return 0;
    case UM_REFRESH:
        gLabels.currentCard = 1;
        Redraw(window);
        return 0;
    case WM_CLOSE:
        CloseInfoWindow(kChildLabels);
        return 0;
    case WM_DESTROY:
        OnDestroy(window);
        break;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}
