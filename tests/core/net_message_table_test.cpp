// The message table: every id has a row whose parts agree with each other
// and with the wire code, and the main thread applies a row of the
// synchronisation only while it is installed.
#include <gtest/gtest.h>

#include <vector>

#include "model/game_data.h"
#include "net/net_game.h"
#include "net/net_messages.h"
#include "net/net_sync.h"
#include "net/wire_protocol.h"

namespace {

bool Travels(const NetMessageRow& row)
{
    return row.size.bytes != 0;
}

TEST(NetMessageTableTest, EveryIdHasARowThatAgreesWithTheWire)
{
    EXPECT_EQ(&NetMessageRowOf(0), &kNetMessageTable[0]);
    EXPECT_EQ(&NetMessageRowOf(kNetMsgLastId + 1), &kNetMessageTable[0]);
    EXPECT_FALSE(Travels(kNetMessageTable[0]));
    EXPECT_EQ(kNetMessageTable[0].apply, nullptr);
    for (uint32_t id = kNetMsgFirstId; id <= kNetMsgLastId; ++id) {
        SCOPED_TRACE(id);
        const NetMessageRow& row = NetMessageRowOf(id);
        EXPECT_EQ(&row, &kNetMessageTable[id]);
        EXPECT_EQ(row.size.bytes, NetMessageSize(id).bytes);
        EXPECT_EQ(row.size.variable, NetMessageSize(id).variable);
        std::vector<uint8_t> m(row.size.bytes + 4, 0);
        WriteNetU32(m.data(), id);
        if (!Travels(row)) {
            // An id that never travels is refused before anything reads it.
            EXPECT_EQ(CheckNetMessage(m.data(), 16), kNetCheckNeverSent);
            EXPECT_EQ(row.receive, nullptr);
            EXPECT_EQ(row.check, nullptr);
            EXPECT_EQ(row.flags, 0);
            continue;
        }
        EXPECT_LE(row.size.bytes, static_cast<uint32_t>(kNetMessageMaxBytes));
        // Whoever may send it, the receiver takes it: only message 30 is
        // checked and then changes nothing.
        if (id != NETMSG_WORD_NOTICE) {
            EXPECT_NE(row.receive, nullptr) << "a message nobody takes";
        }
        // A slot field that names the sender lies inside the fixed part.
        if (row.senderSlotOffset != 0) {
            EXPECT_LE(row.senderSlotOffset + 4u, row.size.bytes);
        }
        // Word messages hold the id and at most six whole words; every other
        // message has its own record and no word layout.
        NetWords words = {id, {}};
        const size_t packed = PackNetWords(words, m.data());
        if (row.flags & kNetRowWords) {
            EXPECT_FALSE(row.size.variable);
            EXPECT_EQ((row.size.bytes - 4) % 4, 0u);
            EXPECT_LE((row.size.bytes - 4) / 4, 6u);
            EXPECT_EQ(packed, row.size.bytes);
            EXPECT_TRUE(UnpackNetWords(m.data(), packed, &words));
        } else {
            EXPECT_EQ(packed, 0u);
        }
        // What the synchronisation applies is applied on the main thread.
        if (row.flags & kNetRowSync) {
            EXPECT_NE(row.apply, nullptr);
        }
        // Only a message both sides send can be passed on by the host.
        if (row.flags & kNetRowRelayed) {
            EXPECT_EQ(row.sender, kNetFromAny);
        }
    }
}

// A guest's message that speaks for a nation comes only from a guest.
TEST(NetMessageTableTest, TheNationChecksBelongToGuestMessages)
{
    for (uint32_t id :
         {NETMSG_PHASE_REQUEST, NETMSG_ACTION_RESULT_TO_HOST, NETMSG_PRODUCTION_TO_HOST}) {
        const NetMessageRow& row = NetMessageRowOf(id);
        EXPECT_EQ(row.sender, kNetFromGuest) << id;
        EXPECT_NE(row.checkSender, nullptr) << id;
    }
}

class NetMessageTableDispatchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(AllocGameData(), 1); }
    void TearDown() override
    {
        UninstallNetSync();
        OnNetWaitFlag(1, 0, 0);
        FreeGameData();
    }
};

// A guest's busy state (29) is the synchronisation's: the network object
// alone does not apply it.
TEST_F(NetMessageTableDispatchTest, ASyncRowIsAppliedOnlyWhileTheSyncIsInstalled)
{
    NetGame game;
    const NetWords on = {NETMSG_BUSY_STATE, {1, 0, 1}};
    const uint32_t wParam = NETMSG_BUSY_STATE | 1u << 16;
    OnNetWaitFlag(1, 0, 0);
    game.DispatchNetNotify(wParam, &on);
    EXPECT_EQ(IsNetPlayerWaiting(1), 0) << "not installed";
    InstallNetSync();
    game.DispatchNetNotify(wParam, &on);
    EXPECT_EQ(IsNetPlayerWaiting(1), 1);
    UninstallNetSync();
    const NetWords off = {NETMSG_BUSY_STATE, {1, 0, 0}};
    game.DispatchNetNotify(wParam, &off);
    EXPECT_EQ(IsNetPlayerWaiting(1), 1) << "uninstalled";
    // Ids without a reaction, and ones past the table, do nothing.
    EXPECT_EQ(game.DispatchNetNotify(NETMSG_WORD_NOTICE, nullptr), 0);
    EXPECT_EQ(game.DispatchNetNotify(0xFFFF, nullptr), 0);
}

} // namespace
