// Fuzz target of the saved-game loader (LoadGameFile, GameFileOp mode 4) and
// of ApplyGameSections on an image in memory.
#include "fuzz_common.h"

// Drives three ways into the live tables with the same bytes. Each is checked alike: a refusal
// must leave the snapshot unchanged, a success must leave a consistent game.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzz::Setup();
    fuzz::WriteInput(path, data, size);
    fuzz::SnapshotTables(fuzz::Before());
    if (!LoadGameFile(path, nullptr))
        fuzz::Require(fuzz::SnapshotTables(fuzz::After()) == fuzz::Before());
    else
        fuzz::Require(fuzz::LiveGameIsConsistent());
    // The load above may have replaced the tables, so the state to compare with is taken afresh.
    fuzz::SnapshotTables(fuzz::Before());
    if (!GameFileOp(path, kFileOpLoad))
        fuzz::Require(fuzz::SnapshotTables(fuzz::After()) == fuzz::Before());
    else
        fuzz::Require(fuzz::LiveGameIsConsistent());
    // Only an input of exactly this size can be viewed as a GameFile without reading past its end.
    if (size == sizeof(GameFile)) {
        static std::vector<uint8_t> image;
        image.assign(data, data + size);
        fuzz::SnapshotTables(fuzz::Before());
        if (!ApplyGameSections(reinterpret_cast<const GameFile*>(image.data())))
            fuzz::Require(fuzz::SnapshotTables(fuzz::After()) == fuzz::Before());
        else
            fuzz::Require(fuzz::LiveGameIsConsistent());
    }
    return 0;
}
