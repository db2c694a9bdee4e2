// The button a person presses to get past a box or dialog that ends a game
// or asks to save, for the drivers that run the program from outside.
#pragma once

#include <windows.h>

// "No", "保存しない" (20004, don't save), OK (IDOK or the program's 20001), or
// the result report's "終了" (20003): the first of them the dialog shows.
inline int PassOverButton(HWND dialog)
{
    const int order[] = {IDNO, 20004, IDOK, 20001, 20003};
    for (int id : order) {
        HWND button = GetDlgItem(dialog, id);
        if (button && IsWindowVisible(button))
            return id;
    }
    return IDOK;
}
