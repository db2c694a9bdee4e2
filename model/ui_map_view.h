// The map view: its picture, cursor, scrolling, blinking and animations, the
// HQ overview map and the map images built from a map file. The frame's port
// drives the real map view; the defaults draw nothing.
#pragma once

#include <cstdint>

struct BattleRecord;

class MapViewPort {
public:
    virtual ~MapViewPort();

    // ---- the map's geometry and images ----
    virtual int BuildMapImages(const char* path, int raw) { return 1; }
    virtual void ZoomIn() {}
    virtual void SetUpMapGeometry(int mapSize, int hexSize) {}
    virtual void BuildLabelGrid() {}

    // ---- what the map shows ----
    virtual void RedrawMapView() {}
    // One hex of the map view drawn again (a party stepped onto or off it).
    virtual void RedrawMapHex(int x, int y) {}
    // The building of a hex drawn again into the map image in its owner's
    // colours, or drawn as a neutral city (a capital turning into a city).
    virtual void RedrawBuildingTile(int x, int y) {}
    virtual void DrawNeutralCityTile(int x, int y) {}
    // The HQ overview map drawn again.
    virtual void RefreshHqMap() {}
    // The map view's message line (colour 0x00BBGGRR).
    virtual void SetMapMessage(const char* text, uint32_t colour) {}

    // ---- scrolling and the cursor ----
    virtual void ScrollToHex(int x, int y, int force) {}
    virtual void ShowAndBlinkHex(int x, int y, int force) {}
    // The map cursor: SetCursorHex fills it from the hex; SetCursorParty then
    // names the party (index and record) it stands for.
    virtual void SetCursorHex(int x, int y, int refresh) {}
    virtual void SetCursorParty(unsigned party) {}
    virtual void ResetMapCursor() {}
    // The hex under the map cursor: 1 with it, 0 when there is no cursor.
    virtual int GetMapCursorHex(int* x, int* y) { return 0; }

    // ---- animations over the map ----
    // A shot gone astray: the map scrolls to the struck hex, marks it and the
    // explosion sounds.
    virtual void ShowDeviatedShot(int x, int y) {}
    // The bomber run of the last battle over the map.
    virtual void PlayBattleAnimation(const BattleRecord* record) {}
};

// The installed map view port (never null: a default that draws nothing).
MapViewPort* GameMapView();
// Installs a map view port and returns the previous one; null reinstates the
// default.
MapViewPort* SetGameMapView(MapViewPort* port);
