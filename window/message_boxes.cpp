// The shared services of the windows: message boxes of the program's
// strings, the string loaders, button and edit controls, text drawn across or
// down, list-item data, and the two steps of saving a game.
//
// Safety changes, on purpose:
// - every string goes into a buffer with room for the longest string of
//   either language and is cut at a character boundary, never inside a
//   double-byte character; the warning box's "subject + string" is bounded
//   the same way, so a long path cannot overrun it;
// - the boxes load into buffers of their own call, so two loads in one call
//   never show the same text (LoadStringStatic and LoadResText keep their
//   one static buffer each for callers that want them);
// - DispText steps down the text one character at a time (one byte or a
//   double-byte pair) and never reads past its end; a font that cannot be
//   made is reported once per run, not at every paint;
// - a failed save to a new name leaves no empty file behind, and a failed
//   campaign save is reported like a failed game save.
#include "window/message_boxes.h"

#include <cstring>
#include <vector>

#include "display/draw_helpers_win.h"
#include "model/bounded_text.h"
#include "model/data_files.h"
#include "model/game_data.h"
#include "model/game_start.h"
#include "model/save_description.h"
#include "resources/resource_ids.h"
#include "window/list_item.h"
#include "window/modal_dialog.h"

namespace {
HWND gBoxOwnerWindow = nullptr;
MessageBoxHook gMessageBoxHook = nullptr;
} // namespace

void SetGameUiOwnerWindow(HWND window)
{
    gBoxOwnerWindow = window;
}

HWND GetGameUiOwnerWindow()
{
    return gBoxOwnerWindow;
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    gMessageBoxHook = hook;
}

int ShowProgramMessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    const ModalUserControlsFreeze freeze;
    if (gMessageBoxHook)
        return gMessageBoxHook(owner, text, caption, style);
    return MessageBoxA(owner, text, caption, style);
}

namespace {

// String 21900 + code of the error box; codes 100-121 are strings
// 22000-22021.
constexpr int kErrorStringBase = 21900;
enum : int { kErrorCannotWrite = 103, kErrorCannotCreateFont = 119 };

// Room for one string of the string table in either language.
constexpr size_t kStringBytes = 512;
// Room for a box text made of a subject (a path) and a string.
constexpr size_t kBoxTextBytes = 1024;

constexpr size_t kStaticStringBytes = 80;
constexpr size_t kResTextBytes = 512;
constexpr size_t kResStringBytes = 255;
char gStaticString[kStaticStringBytes];
char gResText[kResTextBytes];
char gResString[kResStringBytes];

DispFontMaker gDispFontMaker = nullptr;
bool gDispFontFailureShown = false;

HINSTANCE ProgramInstance()
{
    return GetModuleHandleA(nullptr);
}

void LoadDescriptionString(int stringId, char* buffer, size_t size)
{
    LoadStringInto(stringId, buffer, size);
}

// The hourglass for the time of a save.
class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};

void DrawDownwards(HDC dc, int x, int y, const char* text)
{
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    int row = 0;
    for (const char* c = text; *c;) {
        // A lead byte standing last, without its trail byte, is one character.
        const int bytes = (IsBoundedTextLeadByte(static_cast<unsigned char>(c[0])) && c[1]) ? 2 : 1;
        TextOutA(dc, x, y + row * metrics.tmHeight, c, bytes);
        c += bytes;
        ++row;
    }
}

} // namespace

// ---- boxes ------------------------------------------------------------------

void* LockBlockOrReport(HGLOBAL block, const char* caption, int code)
{
    void* memory = block ? GlobalLock(block) : nullptr;
    if (!memory) {
        if (block)
            GlobalFree(block);
        ErrorMessageBox(caption, code);
    }
    return memory;
}

int ErrorMessageBox(const char* caption, int code)
{
    char text[kStringBytes];
    LoadStringInto(kErrorStringBase + code, text, sizeof text);
    return ShowProgramMessageBox(GetGameUiOwnerWindow(), text, caption, MB_OK);
}

int ShowStringBox(HWND owner, int stringId, UINT flags)
{
    char text[kStringBytes];
    char caption[kStringBytes];
    LoadStringInto(stringId, text, sizeof text);
    LoadStringInto(IDS_PROGRAM_NAME, caption, sizeof caption);
    return ShowProgramMessageBox(owner, text, caption, flags);
}

int WarningMessageBox(HWND owner, int stringId, const char* caption, const char* subject)
{
    char message[kStringBytes];
    LoadStringInto(stringId, message, sizeof message);
    char text[kBoxTextBytes];
    CopyTextBounded(text, sizeof text, subject);
    AppendTextBounded(text, sizeof text, message);
    return ShowProgramMessageBox(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

int InfoMessageBox(HWND owner, int stringId, const char* caption)
{
    char text[kStringBytes];
    LoadStringInto(stringId, text, sizeof text);
    return ShowProgramMessageBox(owner, text, caption, MB_OK);
}

int ConfirmMessageBox(HWND owner, int stringId, const char* caption)
{
    char text[kStringBytes];
    LoadStringInto(stringId, text, sizeof text);
    return ShowProgramMessageBox(owner, text, caption, MB_OKCANCEL | MB_ICONQUESTION);
}

// ---- strings ----------------------------------------------------------------

char* LoadStringInto(int stringId, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return buffer;
    buffer[0] = '\0';
    // The string table's own copy (UTF-16, not terminated), then the program's
    // code page, then the bounded copy.
    const wchar_t* wide = nullptr;
    const int length = LoadStringW(ProgramInstance(), static_cast<UINT>(stringId),
                                   reinterpret_cast<LPWSTR>(&wide), 0);
    if (length <= 0 || !wide)
        return buffer;
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return buffer;
    std::vector<char> text(static_cast<size_t>(bytes) + 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, length, text.data(), bytes, nullptr, nullptr);
    CopyTextBounded(buffer, size, text.data());
    return buffer;
}

const char* LoadStringStatic(int stringId)
{
    return LoadStringInto(stringId, gStaticString, sizeof gStaticString);
}

const char* LoadResText(int stringId)
{
    std::memset(gResText, 0, sizeof gResText);
    return LoadStringInto(stringId, gResText, sizeof gResText);
}

const char* LoadResString(int stringId)
{
    return LoadStringInto(stringId, gResString, sizeof gResString);
}

// ---- controls ---------------------------------------------------------------

namespace {

HWND CreateChildControl(const char* className, HWND parent, int id, int x, int y, int width,
                        int height, DWORD style)
{
    return CreateWindowExA(0, className, "",
                           style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, x, y,
                           width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           ProgramInstance(), nullptr);
}

} // namespace

HWND CreateButtonControl(HWND parent, int id, int x, int y, int width, int height, DWORD style)
{
    return CreateChildControl("BUTTON", parent, id, x, y, width, height, style);
}

HWND CreateCaptionButton(HWND parent, int id, int x, int y, int width, int height, DWORD style,
                         const char* caption, HFONT font)
{
    HWND button = CreateButtonControl(parent, id, x, y, width, height, style);
    if (!button)
        return nullptr;
    if (font)
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetWindowTextA(button, caption ? caption : "");
    return button;
}

HWND CreateEditControl(HWND parent, int id, int x, int y, int width, int height, DWORD style)
{
    return CreateChildControl("EDIT", parent, id, x, y, width, height, style);
}

// ---- text -------------------------------------------------------------------

HFONT CreateDispFont(int size, int bold)
{
    if (gDispFontMaker)
        return gDispFontMaker(size, bold);
    // The display font's flag picks the face: gothic when set, mincho when
    // clear; its weight stays regular.
    return CreateGameFont(size, bold != 0, false);
}

void SetDispFontMaker(DispFontMaker maker)
{
    gDispFontMaker = maker;
    gDispFontFailureShown = false;
}

void DispText(HDC dc, int x, int y, const char* text, int size, int vertical, int bold)
{
    if (!dc || !text)
        return;
    HFONT font = CreateDispFont(size, bold);
    if (!font) {
        if (!gDispFontFailureShown) {
            gDispFontFailureShown = true;
            ErrorMessageBox("disptext", kErrorCannotCreateFont);
        }
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    if (vertical)
        DrawDownwards(dc, x, y, text);
    else
        TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

// ---- list items -------------------------------------------------------------

void GetListItemData(int* value, unsigned char flags[2], const ListItemData* item)
{
    int itemValue = 0;
    unsigned char nation = 0;
    unsigned char enabled = 0;
    if (reinterpret_cast<LONG_PTR>(item) == -1) {
        // The list's error value (LB_ERR) as item data.
        itemValue = -1;
        nation = 255;
        enabled = 255;
    } else if (item) {
        itemValue = static_cast<int>(item->value);
        nation = item->nation;
        enabled = item->enabled;
    }
    if (value)
        *value = itemValue;
    if (flags) {
        flags[0] = nation;
        flags[1] = enabled;
    }
}

// ---- saves ------------------------------------------------------------------

void FormatSaveDescription(char* buffer, size_t size)
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    const SaveDescriptionTime time = {now.wYear, now.wMonth,  now.wDay,
                                      now.wHour, now.wMinute, now.wSecond};
    const GameHeader* header = GetGameHeader();
    const int turn = header ? header->turn : 0;
    const int nation = header ? header->currentNation : 1;
    FormatSaveDescriptionText(buffer, size, time, turn, nation, LoadDescriptionString);
}

void CopyCurrentFileName(int flag, char* buffer, size_t size)
{
    CopyTextBounded(buffer, size, GetCurrentFileName(flag != 0));
}

int CheckSaveFiles(const char* path)
{
    if (GetLoadedFileKind() == kFileKindCampaign)
        return WriteCampaignSave(path);
    return WriteGameSave(path);
}

int WriteGameSave(const char* path)
{
    WaitCursor wait;
    // Creates the file when missing, writes the whole game through a
    // temporary file that replaces it, stamps the header; error 103 with a
    // blank caption on any failure, which keeps an older file as it was and
    // leaves none where there was none.
    return WriteGameSaveFiles(path);
}

int WriteCampaignSave(const char* path)
{
    WaitCursor wait;
    // The two files of a campaign save, "<path>.zrc" and "<path>.zrf"; a
    // failure removes the ones this save made. The person's own Cancel at
    // the overwrite question is no failure and is not reported as one.
    bool refused = false;
    if (WriteCampaignSaveFiles(path, &refused))
        return 1;
    if (!refused)
        ErrorMessageBox(" ", kErrorCannotWrite);
    return 0;
}
