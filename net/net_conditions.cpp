// The table side of the conditions exchange.
#include "net/net_conditions.h"

#include <cstring>

#include "common/sjis_text.h"
#include "model/game_conditions.h"
#include "model/game_data.h"
#include "model/game_start.h"

namespace {

// Names travel as 16-byte fields that the wire requires terminated: at most
// 15 bytes of text.
const size_t kNetNameTextBytes = kNetNameBytes - 1;
const uint32_t kThinkLevelNetPlayer = 2;
// Slot s is stored in a nation as controller kControllerNetwork + s, so the network controllers
// form one unbroken range and this is its upper end.
const unsigned kLastController = kControllerNetwork + kNetSlotCount - 1;

uint32_t gRefusals = 0;
// An outcome of kNetSetupApplied here means that nothing has been refused since the start or the
// last reset.
NetSetupRefusal gLastRefusal = {0, 0, kNetSetupApplied};

// Keeps only the newest refusal in detail; earlier ones survive just in the count.
void Refuse(uint32_t slot, uint32_t nation, NetSetupOutcome outcome)
{
    ++gRefusals;
    gLastRefusal = {slot, nation, outcome};
}

// A 16-byte name field (terminated or not) cut to 15 bytes at a character
// boundary into text (16 bytes, terminated).
void CutName(char text[kNetNameBytes + 1], const char* field)
{
    // The extra last byte stays zero because the copy stops one short of it, so a field filled
    // with 16 bytes of text is still terminated when TruncateDbcs gets it.
    std::memset(text, 0, kNetNameBytes + 1);
    std::memcpy(text, field, kNetNameBytes);
    TruncateDbcs(text, kNetNameTextBytes);
}

// Copies a name field into another 16-byte field: cut, NUL-padded.
void CopyName(char out[kNetNameBytes], const char* field)
{
    char text[kNetNameBytes + 1];
    CutName(text, field);
    // Clearing first and copying only the text keeps bytes that stood behind the source's
    // terminator from travelling along.
    std::memset(out, 0, kNetNameBytes);
    std::memcpy(out, text, std::strlen(text));
}

bool UsesProductionTypes()
{
    return GetGameHeader()->productionTypesInUse != 0;
}

// The nation's three lists from its production type, when it names one.
void RefillListsFromType(Nation& nation)
{
    // A type number past the table leaves the lists as they are and also guards the index below.
    if (nation.productionType >= kProductionTypeCount)
        return;
    std::memcpy(nation.productionLists, GetProductionTable()[nation.productionType].lists,
                sizeof nation.productionLists);
}

bool IsNamedType(uint32_t type)
{
    char name[17];
    // The range test stands first so that the name lookup runs only for an index within the table.
    // The text is dropped; only whether a name exists counts.
    return type < static_cast<uint32_t>(kProductionTypeCount) &&
           GetProductionTypeName(type, name) != 0;
}

bool IsNetworkController(unsigned controller)
{
    return controller >= kControllerNetwork && controller <= kLastController;
}

} // namespace

// Searches the nation table for the first nation whose controller belongs to the slot. The record
// is cleared before anything else, so a result of 0 leaves nation 0 in it, which
// ApplyNetNationSetup takes as "no nation".
int BuildNetNationSetup(uint32_t slot, NationSetup* out)
{
    std::memset(out, 0, sizeof *out);
    if (slot >= kNetSlotCount)
        return 0;
    Nation* nations = GetNationTable();
    for (int i = 0; i < kNationCount; ++i) {
        Nation& n = nations[i];
        if (n.controller != kControllerNetwork + slot)
            continue;
        // This writes to the nation table itself, so the table and the record leave here with the
        // same lists.
        if (UsesProductionTypes())
            RefillListsFromType(n);
        out->slot = slot;
        // Nations are numbered from 1 in the record, which frees 0 for "none": table index 2
        // travels as 3, and ApplyNetNationSetup subtracts the 1 again.
        out->nation = static_cast<uint32_t>(i + 1);
        out->funds = n.funds;
        out->musicTrack = n.musicTrack;
        out->allianceMask = n.allianceMask;
        out->productionType = n.productionType;
        std::memcpy(out->productionLists, n.productionLists, sizeof out->productionLists);
        CopyName(out->productionTypeName, n.productionTypeName);
        CopyName(out->nationName, n.name);
        return 1;
    }
    return 0;
}

// Makes the slot's nation unique, as BuildNetNationSetup reports only the first match. With
// indexes 1 and 3 both held by slot 2, index 1 stays and index 3 goes to the computer; other
// slots' nations are untouched.
void KeepOneNetNation(uint32_t slot)
{
    if (slot >= kNetSlotCount)
        return;
    bool held = false;
    Nation* nations = GetNationTable();
    for (int i = 0; i < kNationCount; ++i) {
        Nation& n = nations[i];
        if (n.controller != kControllerNetwork + slot)
            continue;
        if (held)
            n.controller = kControllerComputer;
        held = true;
    }
}

// All checks come before the first write, so a refused record leaves the nation table unchanged.
NetSetupOutcome ApplyNetNationSetup(uint32_t slot, const NationSetup& record)
{
    // An empty record is a normal answer and does not count as a refusal.
    if (record.nation == 0)
        return kNetSetupNoNation;
    if (record.nation > static_cast<uint32_t>(kNationCount)) {
        Refuse(slot, record.nation, kNetSetupBadNation);
        return kNetSetupBadNation;
    }
    if (slot >= kNetSlotCount) {
        Refuse(slot, record.nation, kNetSetupBadSlot);
        return kNetSetupBadSlot;
    }
    // The budget a person can type into the conditions form.
    if (record.funds > kBudgetMax) {
        Refuse(slot, record.nation, kNetSetupBadFunds);
        return kNetSetupBadFunds;
    }
    // The number is known to be 1 to kNationCount by now, so the index is within the table.
    Nation& n = GetNationTable()[record.nation - 1];
    // A player cannot take a nation that another player holds.
    if (IsNetworkController(n.controller) && n.controller != kControllerNetwork + slot) {
        Refuse(slot, record.nation, kNetSetupForeignNation);
        return kNetSetupForeignNation;
    }
    n.controller = static_cast<uint8_t>(kControllerNetwork + slot);
    CopyName(n.name, record.nationName);
    // The record carries the sender's type number itself. A type this
    // machine has no name for would leave the conditions form unable to show
    // the nation, so the nation keeps its own then.
    if (IsNamedType(record.productionType))
        n.productionType = static_cast<uint8_t>(record.productionType);
    CopyName(n.productionTypeName, record.productionTypeName);
    n.thinkLevel = kThinkLevelNetPlayer;
    n.funds = record.funds;
    n.musicTrack = static_cast<uint8_t>(record.musicTrack);
    n.allianceMask = static_cast<uint8_t>(record.allianceMask);
    // The lists are the chosen type's, as the form fills them: a record's own
    // lists could name any weapon.
    if (UsesProductionTypes())
        RefillListsFromType(n);
    return kNetSetupApplied;
}

// The position in the array decides the slot, not the slot field inside the record. Slots are
// applied in rising order, so when slots 1 and 2 both name a nation that no player holds yet, slot
// 1 gets it and slot 2 is refused as foreign.
int ApplyNetSetupRecords(const NetGameSettings& settings)
{
    int applied = 0;
    for (uint32_t slot = 0; slot < kNetSlotCount; ++slot) {
        if (ApplyNetNationSetup(slot, settings.setup[slot]) == kNetSetupApplied)
            ++applied;
    }
    return applied;
}

void ApplyNetGameOptions(const NetGameOptions& options)
{
    GameHeader* header = GetGameHeader();
    // The flags are reduced to 0 or 1, so a received 5 is stored as 1.
    header->fogOfWar = options.fog ? 1 : 0;
    header->victoryLabels = options.victoryLabels ? 1 : 0;
    header->victoryLabelTarget = options.labelsOnBuildings ? 1 : 0;
    header->turnLimit = static_cast<uint8_t>(options.turnLimit);
    header->partyLimit = static_cast<uint8_t>(options.partyLimit);
}

// Writes the mask of every nation whatever its controller, unlike ApplyNetGameSettings, which
// passes over some.
void ApplyNetAllianceMasks(const NetGameOptions& options)
{
    Nation* nations = GetNationTable();
    for (int i = 0; i < kNationCount; ++i)
        nations[i].allianceMask = static_cast<uint8_t>(options.allianceMask[i]);
}

// The reverse of ApplyNetGameOptions. It sets just these five fields and leaves the per-nation
// arrays alone.
void FillNetCommonOptions(NetGameOptions* options)
{
    const GameHeader* header = GetGameHeader();
    options->fog = header->fogOfWar ? 1 : 0;
    options->victoryLabels = header->victoryLabels ? 1 : 0;
    options->labelsOnBuildings = header->victoryLabelTarget ? 1 : 0;
    options->turnLimit = header->turnLimit;
    options->partyLimit = header->partyLimit;
}

void BuildNetNationTable(NetGameOptions* options)
{
    Nation* nations = GetNationTable();
    for (int i = 0; i < kNationCount; ++i) {
        Nation& n = nations[i];
        // Both kinds of unused nation travel as not participating. Their production fields are not
        // written here and rely on the caller having cleared the record, as BuildNetGameOptions
        // does.
        if (n.controller == kControllerAbsent || n.controller == kControllerNotParticipating) {
            options->controller[i] = kControllerNotParticipating;
            options->allianceMask[i] = 0;
            // An unused nation gets its own index as track, so index 2 sends 2.
            options->musicTrack[i] = static_cast<uint32_t>(i);
            options->thinkLevel[i] = 0;
            continue;
        }
        // A computer nation has no setup record through which its lists would be refilled, so that
        // happens here, before they are copied out.
        if (n.controller == kControllerComputer && UsesProductionTypes())
            RefillListsFromType(n);
        options->controller[i] = n.controller;
        options->allianceMask[i] = n.allianceMask;
        options->musicTrack[i] = n.musicTrack;
        options->thinkLevel[i] = n.thinkLevel;
        options->productionType[i] = n.productionType;
        std::memcpy(options->productionLists[i], n.productionLists,
                    sizeof options->productionLists[i]);
        CopyName(options->productionTypeName[i], n.productionTypeName);
    }
}

void BuildNetGameOptions(NetGameOptions* options)
{
    // Must precede both fill steps, since neither writes every field.
    std::memset(options, 0, sizeof *options);
    FillNetCommonOptions(options);
    BuildNetNationTable(options);
}

void ApplyNetGameSettings(const NetGameSettings& settings)
{
    const NetGameOptions& o = settings.options;
    ApplyNetGameOptions(o);
    Nation* nations = GetNationTable();
    for (int i = 0; i < kNationCount; ++i) {
        Nation& n = nations[i];
        if (o.controller[i] == kControllerNotParticipating) {
            // Only the controller changes; the nation's other values stay as they were.
            n.controller = kControllerNotParticipating;
            continue;
        }
        // A controller beyond the network range is unknown here, and the nation is left wholly
        // unchanged. The test also keeps the cast to one byte below from turning a large number
        // into a valid controller.
        if (o.controller[i] > kLastController)
            continue;
        n.controller = static_cast<uint8_t>(o.controller[i]);
        n.allianceMask = static_cast<uint8_t>(o.allianceMask[i]);
        n.musicTrack = static_cast<uint8_t>(o.musicTrack[i]);
        n.thinkLevel = static_cast<uint8_t>(o.thinkLevel[i]);
        std::memcpy(n.productionLists, o.productionLists[i], sizeof n.productionLists);
        // As in ApplyNetNationSetup, a type without a name on this machine is not taken over.
        if (IsNamedType(o.productionType[i]))
            n.productionType = static_cast<uint8_t>(o.productionType[i]);
        CopyName(n.productionTypeName, o.productionTypeName[i]);
    }
}

void ApplyOwnNetGameSettings(const NetGameSettings& settings)
{
    // Done separately because ApplyNetGameSettings skips the mask of nations that do not
    // participate or have an unknown controller; this way they receive theirs too.
    ApplyNetAllianceMasks(settings.options);
    ApplyNetGameSettings(settings);
}

int CheckNetSetupReady()
{
    return 1;
}

uint32_t NetSetupRefusalCount()
{
    return gRefusals;
}

NetSetupRefusal LastNetSetupRefusal()
{
    return gLastRefusal;
}

// Count and last refusal are reset together, so a count of 0 goes with an outcome of
// kNetSetupApplied.
void ResetNetSetupRefusals()
{
    gRefusals = 0;
    gLastRefusal = {0, 0, kNetSetupApplied};
}

// ---- the whole exchange applied at once -----------------------------------------

int ApplyNetNationControls(const NetGameSettings& settings)
{
    // Only the common options and the slots' setup records are used; the per-nation arrays in the
    // options are not read. The result is the number of records applied.
    ApplyNetGameOptions(settings.options);
    return ApplyNetSetupRecords(settings);
}
