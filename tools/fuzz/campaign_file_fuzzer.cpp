// Fuzz target of the campaign files: the record reader (LoadCampaignRecord,
// CampaignRecordFileOp modes 1, 4 and 16) and the campaign game, which is a
// game file with code 5.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzz::Setup();
    fuzz::WriteInput(path, data, size);
    CampaignRecord record;
    std::memset(&record, 0x5A, sizeof record);
    CampaignRecord untouched = record;
    if (!LoadCampaignRecord(path, &record))
        fuzz::Require(std::memcmp(&record, &untouched, sizeof record) == 0);
    CampaignRecordFile handle;
    if (CampaignRecordFileOp(&handle, path, &record, kFileOpOpen)) {
        CampaignRecordFileOp(&handle, path, &record, kFileOpLoad);
        CampaignRecordFileOp(&handle, path, &record, kFileOpClose);
    }
    fuzz::SnapshotTables(fuzz::Before());
    if (!LoadGameFile(path, nullptr))
        fuzz::Require(fuzz::SnapshotTables(fuzz::After()) == fuzz::Before());
    else
        fuzz::Require(fuzz::LiveGameIsConsistent());
    return 0;
}
