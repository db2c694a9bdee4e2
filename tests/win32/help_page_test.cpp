// The help pages against the program's menu: every menu path a page names
// (「ファイル → 新規ゲーム」) is a path of the Japanese main menu as the
// program loads it, and a key named right after a path is the one its item
// shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/support/display_test_support.h"

namespace {

std::string Utf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
    out.resize(static_cast<size_t>(size) - 1);
    return out;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// What a person reads as an item's name: the text before its key (after a
// tab) and before its mnemonic "(&X)", without a bare '&' or a closing "...".
std::string ItemName(const std::string& text)
{
    std::string name = text.substr(0, text.find('\t'));
    const size_t mnemonic = name.find("(&");
    if (mnemonic != std::string::npos)
        name = name.substr(0, mnemonic);
    std::string plain;
    for (char c : name)
        if (c != '&')
            plain += c;
    plain = Trim(plain);
    while (plain.size() >= 3 && plain.compare(plain.size() - 3, 3, "...") == 0)
        plain = Trim(plain.substr(0, plain.size() - 3));
    return plain;
}

struct MenuPath {
    std::vector<std::string> names; // popup names, then the item's
    std::string text;               // the item's whole text
};

void CollectPaths(HMENU menu, std::vector<std::string> above, std::vector<MenuPath>* out)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 255;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) ||
            (info.fType & MFT_SEPARATOR))
            continue;
        std::vector<std::string> names = above;
        names.push_back(ItemName(Utf8(text)));
        if (info.hSubMenu)
            CollectPaths(info.hSubMenu, names, out);
        else
            out->push_back(MenuPath{names, Utf8(text)});
    }
}

// The main menu of the given language, from the program's resources.
std::vector<MenuPath> MenuPaths(WORD language)
{
    std::vector<MenuPath> paths;
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(4) /* RT_MENU */,
                                  MAKEINTRESOURCEA(IDR_MAIN_MENU), language);
    if (!found)
        return paths;
    HGLOBAL loaded = LoadResource(module, found);
    HMENU menu = loaded ? LoadMenuIndirectW(LockResource(loaded)) : nullptr;
    if (!menu)
        return paths;
    CollectPaths(menu, {}, &paths);
    DestroyMenu(menu);
    return paths;
}

struct NamedPath {
    std::vector<std::string> names;
    std::string keys; // "Ctrl+N" when the page names keys right after the path
    std::string quoted;
};

// Every 「A → B」 of a page, with the keys of a "(<kbd>Ctrl</kbd>+<kbd>N</kbd>)"
// that follows it.
std::vector<NamedPath> NamedPaths(const std::string& page)
{
    // The page is UTF-8; so are these (narrow literals are compiled to CP932).
    static const std::string kOpen = u8"「", kClose = u8"」", kArrow = u8"→";
    std::vector<NamedPath> out;
    for (size_t at = page.find(kOpen); at != std::string::npos; at = page.find(kOpen, at + 1)) {
        const size_t begin = at + kOpen.size();
        const size_t end = page.find(kClose, begin);
        if (end == std::string::npos)
            break;
        const std::string quoted = page.substr(begin, end - begin);
        if (quoted.find(kArrow) == std::string::npos)
            continue;
        NamedPath path;
        path.quoted = quoted;
        for (size_t from = 0;;) {
            const size_t arrow = quoted.find(kArrow, from);
            path.names.push_back(Trim(quoted.substr(from, arrow - from)));
            if (arrow == std::string::npos)
                break;
            from = arrow + kArrow.size();
        }
        const std::string after = page.substr(end + kClose.size(), 80);
        if (after.compare(0, 6, "(<kbd>") == 0) {
            const std::string keys = after.substr(1, after.find(')') - 1);
            for (size_t i = 0; i < keys.size();) {
                if (keys[i] == '<') {
                    i = keys.find('>', i) + 1;
                    continue;
                }
                path.keys += keys[i++];
            }
        }
        out.push_back(path);
    }
    return out;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : u8" → ") + name;
    return out;
}

TEST(HelpPageTest, EveryMenuPathItNamesIsInTheMenu)
{
    const std::vector<MenuPath> menu = MenuPaths(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
    ASSERT_GT(menu.size(), 20u);
    std::ifstream file(display_test::SourcePath("resources/help/index.htm"), std::ios::binary);
    ASSERT_TRUE(file.good());
    std::stringstream page;
    page << file.rdbuf();
    const std::vector<NamedPath> named = NamedPaths(page.str());
    ASSERT_GE(named.size(), 2u);
    for (const NamedPath& path : named) {
        const MenuPath* item = nullptr;
        for (const MenuPath& candidate : menu)
            if (candidate.names == path.names)
                item = &candidate;
        std::string known;
        for (const MenuPath& candidate : menu)
            if (candidate.names.front() == path.names.front())
                known += "\n  " + Joined(candidate.names);
        ASSERT_NE(item, nullptr) << u8"「" << path.quoted << u8"」 is no menu path; the menu has:"
                                 << known;
        if (!path.keys.empty()) {
            EXPECT_NE(item->text.find(path.keys), std::string::npos)
                << u8"「" << path.quoted << u8"」 (" << path.keys << "): the item reads "
                << item->text;
        }
    }
}

} // namespace
