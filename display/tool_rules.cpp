// The tool window's rules: button places and actions, pictures, phase cells
// and the network game's usable buttons.
#include "display/tool_rules.h"
#include "resources/resource_ids.h"

#include <cstddef>

namespace {

// Backs the tool window with a fixed button table and small rules that keep no state of their own.
// The table is indexed by control id minus kToolFirstButton, so its rows must stay in id order
// without gaps. The picture rule first asks which face a button shows in the phase, then adds the
// offset of its state; the phase cell rules turn a phase into a cell and a cell into a pixel
// offset.
const ToolButtonPlace ToolButtonIds[kToolButtonCount] = {
    {kToolNextUnit, 4, 24, 72, 20, kToolActionFindParty, 0},
    {kToolNextBuilding, 76, 24, 72, 20, kToolActionFindBuilding, 0},
    {kToolUnitList, 4, 44, 72, 20, kToolActionCommand, IDM_UNIT_LIST_WINDOW},
    {kToolLabelList, 76, 44, 72, 20, kToolActionCommand, IDM_LABEL_WINDOW},
    {kToolNations, 4, 64, 72, 20, kToolActionCommand, IDM_NATION_WINDOW},
    {kToolStatus, 76, 64, 72, 20, kToolActionCommand, IDM_STATUS_WINDOW},
    {kToolHqMap, 4, 88, 72, 20, kToolActionCommand, IDM_HQ_WINDOW},
    {kToolZoomIn, 76, 88, 72, 20, kToolActionZoomIn, IDM_ZOOM},
    {kToolWideView, 76, 88, 72, 20, kToolActionWideView, IDM_ZOOM},
    {kToolSelectedUnit, 4, 108, 72, 20, kToolActionCommand, IDM_SELECTED_UNIT_WINDOW},
    {kToolSelectedTerrain, 76, 108, 72, 20, kToolActionCommand, IDM_SELECTED_TERRAIN_WINDOW},
    {kToolWeapons, 4, 128, 72, 20, kToolActionCommand, IDM_WEAPON_WINDOW},
    {kToolTerrain, 76, 128, 72, 20, kToolActionCommand, IDM_TERRAIN_WINDOW},
    {kToolEndPhase, 4, 152, 144, 20, kToolActionEndPhase, 0},
};

constexpr int kProductionPhase = 5;
constexpr int kNationCount = 4;

} // namespace

const ToolButtonPlace* GetToolButtonPlaces()
{
    return ToolButtonIds;
}

const ToolButtonPlace* FindToolButtonPlace(int id)
{
    // Keeps the index within the table; 3114 also gets null, since it names pictures and has no
    // place. Id 3107, for example, gives entry 7.
    if (id < kToolFirstButton || id > kToolLastButton)
        return nullptr;
    return &ToolButtonIds[id - kToolFirstButton];
}

int ToolButtonFaceId(int id, int phase)
{
    return (id == kToolEndPhase && phase == kProductionPhase) ? kToolEndTurn : id;
}

int ToolButtonPictureId(int id, int phase, bool pressed, bool disabled)
{
    if (id < kToolFirstButton || id > kToolEndTurn)
        return 0;
    // Button 3113 in phase 5 takes face 3114 and so bitmap 8214, or 8229 pressed and 8244
    // disabled.
    int picture = ToolButtonFaceId(id, phase) + kToolPictureBase;
    if (pressed)
        picture += kToolPressedOffset;
    else if (disabled)
        picture += kToolDisabledOffset;
    return picture;
}

int PhaseCellIndex(int phase)
{
    if (phase >= 0 && phase <= 2)
        return phase;
    // Phase 3 falls back on cell 2, which phase 2 also uses, and phase 5 gives the last cell, 4.
    if (phase >= 3 && phase <= 5)
        return phase - 1;
    return 0;
}

int PhaseCellSourceX(int nation, int cell)
{
    if (nation < 1 || nation > kNationCount || cell < 0 || cell >= kPhaseCellsPerNation)
        return -1;
    // Nation 2, cell 3 starts at 1 x 5 x 32 + 3 x 32 = 256.
    return (nation - 1) * kPhaseCellsPerNation * kPhaseCellWidth + cell * kPhaseCellWidth;
}

bool IsToolButtonEnabledInNetworkGame(int id, bool actingNationPlayedHere)
{
    if (id == kToolHqMap || id == kToolWeapons || id == kToolTerrain)
        return true;
    return actingNationPlayedHere;
}

StatusTextAlign StatusBarAlignment(unsigned style)
{
    // The mask drops the other style bits, so 0x8001 still centres.
    switch (style & 3u) {
    case 1:
        return kStatusAlignCentre;
    case 2:
        return kStatusAlignRight;
    default:
        return kStatusAlignLeft;
    }
}
