// The tool window's rules: button places and actions, pictures, phase cells
// and the network game's usable buttons.
#include "display/tool_rules.h"

#include <cstddef>

namespace {

// Command ids of the main frame (its menu and accelerators).
enum : int {
    kCmdZoom = 2012,
    kCmdWeaponWindow = 2020,
    kCmdTerrainWindow = 2021,
    kCmdNationWindow = 2022,
    kCmdHqWindow = 2031,
    kCmdUnitListWindow = 2032,
    kCmdStatusWindow = 2033,
    kCmdSelectedUnitWindow = 2034,
    kCmdSelectedTerrainWindow = 2035,
    kCmdLabelWindow = 40006,
};

const ToolButtonPlace kPlaces[kToolButtonCount] = {
    {kToolNextUnit, 4, 24, 72, 20, kToolActionFindParty, 0},
    {kToolNextBuilding, 76, 24, 72, 20, kToolActionFindBuilding, 0},
    {kToolUnitList, 4, 44, 72, 20, kToolActionCommand, kCmdUnitListWindow},
    {kToolLabelList, 76, 44, 72, 20, kToolActionCommand, kCmdLabelWindow},
    {kToolNations, 4, 64, 72, 20, kToolActionCommand, kCmdNationWindow},
    {kToolStatus, 76, 64, 72, 20, kToolActionCommand, kCmdStatusWindow},
    {kToolHqMap, 4, 88, 72, 20, kToolActionCommand, kCmdHqWindow},
    {kToolZoomIn, 76, 88, 72, 20, kToolActionZoomIn, kCmdZoom},
    {kToolWideView, 76, 88, 72, 20, kToolActionWideView, kCmdZoom},
    {kToolSelectedUnit, 4, 108, 72, 20, kToolActionCommand, kCmdSelectedUnitWindow},
    {kToolSelectedTerrain, 76, 108, 72, 20, kToolActionCommand, kCmdSelectedTerrainWindow},
    {kToolWeapons, 4, 128, 72, 20, kToolActionCommand, kCmdWeaponWindow},
    {kToolTerrain, 76, 128, 72, 20, kToolActionCommand, kCmdTerrainWindow},
    {kToolEndPhase, 4, 152, 144, 20, kToolActionEndPhase, 0},
};

constexpr int kProductionPhase = 5;
constexpr int kNationCount = 4;

} // namespace

const ToolButtonPlace* GetToolButtonPlaces()
{
    return kPlaces;
}

const ToolButtonPlace* FindToolButtonPlace(int id)
{
    if (id < kToolFirstButton || id > kToolLastButton)
        return nullptr;
    return &kPlaces[id - kToolFirstButton];
}

int ToolButtonFaceId(int id, int phase)
{
    return (id == kToolEndPhase && phase == kProductionPhase) ? kToolEndTurn : id;
}

int ToolButtonPictureId(int id, int phase, bool pressed, bool disabled)
{
    if (id < kToolFirstButton || id > kToolEndTurn)
        return 0;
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
    if (phase >= 3 && phase <= 5)
        return phase - 1;
    return 0;
}

int PhaseCellSourceX(int nation, int cell)
{
    if (nation < 1 || nation > kNationCount || cell < 0 || cell >= kPhaseCellsPerNation)
        return -1;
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
    switch (style & 3u) {
    case 1:
        return kStatusAlignCentre;
    case 2:
        return kStatusAlignRight;
    default:
        return kStatusAlignLeft;
    }
}
