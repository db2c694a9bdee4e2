// Labels that show whole in dialogs the program does not lay out itself: the
// system's open and save dialogs carry labels ("ファイルの場所(&I):") in a
// template whose room for them was measured for another language or font.
#pragma once

#include <windows.h>

// Widens every one-line text label of the dialog whose text, in the label's
// font, is wider than the label, by taking the room from the left of the
// control that follows it on its row (that control keeps its right edge and
// at least half its width). Labels that share a column (the same left edge
// and width) widen together, and so do the controls after them, so that the
// column stays straight. Returns how many labels were widened.
int FitDialogLabelsToText(HWND dialog);
