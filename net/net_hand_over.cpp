// The turn hand-over (see net_hand_over.h).
#include "net/net_hand_over.h"

#include "model/game_data.h"
#include "model/records.h"
#include "net/net_game.h"

namespace {

uint32_t gHandOverSender = kNetNoSlot;
uint32_t gHandOverDone = 0; // bit n - 1: nation n had its turn this round

// The slot of another machine that plays the nation, or kNetSlotCount.
uint32_t RemoteSlotOf(unsigned nation, uint32_t ownSlot)
{
    // Nations count from 1, the table from 0. A network controller is kControllerNetwork plus the
    // slot, so with a base of 5 a value of 7 means slot 2.
    const unsigned controller = GetNationTable()[nation - 1].controller;
    if (controller < kControllerNetwork || controller >= kControllerNetwork + kNetSlotCount)
        return kNetSlotCount;
    const uint32_t slot = controller - kControllerNetwork;
    return slot == ownSlot ? static_cast<uint32_t>(kNetSlotCount) : slot;
}

} // namespace

unsigned FindNextRemoteNation()
{
    NetGame* game = gNetGame;
    if (!game || IsLocalGame() || !game->IsSessionHost() || !GetNationTable())
        return 0;
    const uint32_t own = game->GetOwnPlayerIndex();
    const unsigned current = GetGameHeader()->currentNation;
    // Without a valid current nation the search starts after the last one, that is at nation 1.
    const unsigned start = IsNationNumber(current) ? current : static_cast<unsigned>(kNationCount);
    for (unsigned i = 1; i <= static_cast<unsigned>(kNationCount); ++i) {
        // With four nations and nation 3 current the order is 4, 1, 2, 3: the current nation comes
        // last.
        const unsigned nation = (start - 1 + i) % kNationCount + 1;
        if (gHandOverDone & (1u << (nation - 1)))
            continue;
        const uint32_t slot = RemoteSlotOf(nation, own);
        if (slot == kNetSlotCount)
            continue;
        // Sending sets no mark; RecordHandOverSender does that when the answer arrives.
        if (game->SendYourTurn(slot, nation, GetGameHeader()->turn) != 0)
            return 0;
        return nation;
    }
    // Also reached when no nation is played at another machine.
    gHandOverDone = 0;
    return 0;
}

void ReplyOwnPlayerColor(const uint8_t* message)
{
    (void)message; // the receive thread passes on only the one addressed here
    NetGame* game = gNetGame;
    if (!game)
        return;
    const uint32_t nation = game->GetSlotNation(game->GetOwnPlayerIndex());
    // The slot's nation counts from 0 here and goes out from 1; a value out of range goes out as
    // 0.
    const uint8_t record[kFileHandOverBytes] = {
        static_cast<uint8_t>(nation < static_cast<uint32_t>(kNationCount) ? nation + 1 : 0), 0};
    game->SendFileToHost(nullptr, record, sizeof record, kTransferKindHandOver, 0, 128);
    game->SendThinkEnd();
}

void RecordHandOverSender(uint32_t senderSlot)
{
    gHandOverSender = senderSlot;
    if (senderSlot >= kNetSlotCount || !GetNationTable())
        return;
    // One answer marks all nations of that slot: for nations 2 and 4, bits 1 and 3.
    for (unsigned nation = 1; nation <= static_cast<unsigned>(kNationCount); ++nation)
        if (GetNationTable()[nation - 1].controller == kControllerNetwork + senderSlot)
            gHandOverDone |= 1u << (nation - 1);
}

uint32_t GetHandOverSender()
{
    return gHandOverSender;
}

uint32_t GetHandOverDoneMask()
{
    return gHandOverDone;
}

void ResetNetHandOver()
{
    gHandOverSender = kNetNoSlot;
    gHandOverDone = 0;
}
