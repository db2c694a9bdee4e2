// The record attached to every item of the owner-drawn lists and combo boxes
// (item data of the list): allocated per item, freed with the item. The
// lists' item data is either null, the list's error value -1, or one of
// these.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ListItemData {
    uint32_t value;  // 0; a picture drawn before the text when not 0
    uint16_t icon;   // weapon type of the 16 x 16 party icon drawn, 255 none
    uint8_t nation;  // colour index of the icon
    uint8_t enabled; // 1: black text, the item may be taken; else red text
    uint16_t id;     // weapon id, party id or country index
};
#pragma pack(pop)

static_assert(sizeof(ListItemData) == 10, "ListItemData");
static_assert(offsetof(ListItemData, icon) == 4 && offsetof(ListItemData, nation) == 6 &&
                  offsetof(ListItemData, enabled) == 7 && offsetof(ListItemData, id) == 8,
              "ListItemData offsets");
