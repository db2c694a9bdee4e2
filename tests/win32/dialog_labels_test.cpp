// Every label of the program's own dialog templates shows whole: each
// template, in the language the resource loader picks here (the one the
// program shows), is made into a dialog by the system's dialog manager in the
// fonts this prefix maps (and laid out again at the program's fixed scale
// where the program does so), and the text of each static label, check box
// and radio button is measured in the control's own font against the room
// the control gives it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "display/draw_helpers_win.h"
#include "resources/resource_ids.h"

namespace {

struct Template {
    std::wstring name; // "#316" or the template's name
    LPCWSTR id;
};

BOOL CALLBACK NoteName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    auto* found = reinterpret_cast<std::vector<Template>*>(param);
    Template t;
    t.name = IS_INTRESOURCE(name)
                 ? L"#" + std::to_wstring(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(name)))
                 : std::wstring(name);
    t.id = IS_INTRESOURCE(name) ? name : nullptr;
    found->push_back(t);
    return TRUE;
}

std::vector<Template> DialogTemplates()
{
    std::vector<Template> found;
    EnumResourceNamesW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(5) /* RT_DIALOG */, NoteName,
                       reinterpret_cast<LONG_PTR>(&found));
    return found;
}

INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

std::string Narrow(const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

std::wstring ClassOf(HWND control)
{
    wchar_t name[64] = {};
    GetClassNameW(control, name, 63);
    return name;
}

// The problem with one control's label, or "" when it shows whole.
std::string LabelProblem(HWND control)
{
    const std::wstring kind = ClassOf(control);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    UINT format = DT_CALCRECT;
    int box = 0; // room the control keeps for its check mark
    if (_wcsicmp(kind.c_str(), L"Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE)
            format |= DT_SINGLELINE;
        else if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT)
            format |= DT_WORDBREAK;
        else
            return ""; // pictures, frames and the like
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
    } else if (_wcsicmp(kind.c_str(), L"Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        if (style & (BS_BITMAP | BS_ICON | BS_PUSHLIKE))
            return "";
        if (type != BS_CHECKBOX && type != BS_AUTOCHECKBOX && type != BS_RADIOBUTTON &&
            type != BS_AUTORADIOBUTTON && type != BS_3STATE && type != BS_AUTO3STATE)
            return "";
        format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
        box = -1; // the mark and half a digit's width, below
    } else {
        return "";
    }
    wchar_t text[512] = {};
    GetWindowTextW(control, text, 511);
    if (!text[0])
        return "";
    RECT client;
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    if (box < 0) {
        // A check box or radio button keeps a 13-pixel mark (at 96 dots an
        // inch) and half the width of a digit before its text.
        INT digit = 0;
        GetCharWidth32W(dc, L'0', L'0', &digit);
        box = MulDiv(12, GetDeviceCaps(dc, LOGPIXELSX), 96) + 1 + digit / 2;
    }
    const int width = client.right - box, height = client.bottom;
    RECT need = {0, 0, width > 0 ? width : 1, 0};
    DrawTextW(dc, text, -1, &need, format);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    if (need.right <= width && need.bottom <= height)
        return "";
    return "\"" + Narrow(text) + "\" (id " + std::to_string(GetDlgCtrlID(control)) + ") needs " +
           std::to_string(need.right) + " x " + std::to_string(need.bottom) + ", has " +
           std::to_string(width) + " x " + std::to_string(height);
}

// Templates the program lays out again at its fixed scale, and the font it
// gives their controls then (null: the template's).
bool RelaidOut(const Template& t, HFONT* font)
{
    const UINT_PTR id = reinterpret_cast<UINT_PTR>(t.id);
    *font = nullptr;
    if (id == IDD_CONDITIONS || id == IDD_NETWORK_CONDITIONS) {
        *font = CreateGameFont(12, true, true);
        return true;
    }
    return id == IDD_BATTLE_PREDICTION || id == IDD_BATTLE_RESULT;
}

TEST(DialogLabelsTest, EveryLabelOfTheProgramsTemplatesShowsWhole)
{
    const std::vector<Template> templates = DialogTemplates();
    ASSERT_GT(templates.size(), 20u);
    HMODULE module = GetModuleHandleW(nullptr);
    HWND owner =
        CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, module, nullptr);
    int labels = 0;
    for (const Template& t : templates) {
        LPCWSTR name = t.id ? t.id : t.name.c_str();
        HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(5));
        ASSERT_NE(found, nullptr);
        const DWORD size = SizeofResource(module, found);
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
        ASSERT_NE(bytes, nullptr);
        // A copy that never fails for a control class this test does not
        // register, and stays hidden.
        std::vector<BYTE> copy(bytes, bytes + size);
        const bool extended =
            copy.size() >= 4 && copy[0] == 1 && copy[1] == 0 && copy[2] == 0xFF && copy[3] == 0xFF;
        DWORD* style = reinterpret_cast<DWORD*>(copy.data() + (extended ? 12 : 0));
        *style = (*style | DS_NOFAILCREATE) & ~static_cast<DWORD>(WS_VISIBLE);
        HWND dialog = CreateDialogIndirectParamW(
            module, reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()), owner, QuietDialogProc, 0);
        ASSERT_NE(dialog, nullptr) << Narrow(t.name);
        HFONT font = nullptr;
        if (RelaidOut(t, &font) && t.id)
            LayoutDialogFromTemplate(dialog, static_cast<int>(reinterpret_cast<UINT_PTR>(t.id)),
                                     font);
        for (HWND control = GetWindow(dialog, GW_CHILD); control;
             control = GetWindow(control, GW_HWNDNEXT)) {
            ++labels;
            const std::string problem = LabelProblem(control);
            EXPECT_EQ(problem, "") << "template " << Narrow(t.name);
        }
        DestroyWindow(dialog);
        if (font)
            DeleteObject(font);
    }
    DestroyWindow(owner);
    EXPECT_GT(labels, 100);
}

} // namespace
