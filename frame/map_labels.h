// The map's labels drawn into the map buffer: the last layer of the map's
// composition. The choice and the layout are display/view_labels.h's; this
// file draws each label's layers in the label font.
#pragma once

#include <windows.h>

// Every label of the visible hexes into the buffer's DC; nothing while Shift
// is held or while party, building and victory labels are all switched off.
void DrawMapLabels(HDC bufferDc);
