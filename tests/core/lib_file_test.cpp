// The file class: mode bits to open/create/truncate behaviour, counts, seek
// origins and failures. Runs on the native body and, under Wine, on the Win32
// body, so both must give the same results.
#include "common/lib_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Fixture that gives each test its own new folder under the system's temporary directory and
// removes it afterwards. The two whole-file helpers go through standard streams rather than
// LibFile, so what a test prepares and what it finds on disk do not depend on the class being
// tested. A test writes its starting bytes, works on them through LibFile, and compares the return
// values and then the file's bytes.
class LibFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The clock count next to the test's name makes a clash unlikely with a folder left by an
        // earlier run or made by a parallel one.
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder = fs::temp_directory_path() /
                 ("korvan-libfile-" + std::string(info->name()) + "-" + std::to_string(stamp));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown; a folder
        // left behind does not fail the test.
        fs::remove_all(folder, ignored);
    }

    std::string PathOf(const char* name) const { return (folder / name).string(); }

    void WriteWholeFile(const std::string& path, const std::string& bytes) const
    {
        // Binary mode stops Windows from turning newlines into two bytes, so the sizes and
        // positions the tests expect hold there too.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // Gives an empty string for a file that cannot be opened as well as for an empty one, so a
    // test that must tell them apart also asks fs::exists.
    std::string ReadWholeFile(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path folder;
};

TEST_F(LibFileTest, ReadCountZeroReturnsZero)
{
    std::string path = PathOf("data.bin");
    WriteWholeFile(path, "0123456789");
    LibFile file(path.c_str(), kLibFileModeReadExisting);
    ASSERT_TRUE(file.IsOpen());
    // The 'x' filling makes a stray write by the zero-count read visible.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(file.ReadLibFile(buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x');
    // The position did not move.
    EXPECT_EQ(file.ReadLibFile(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "01");

    // A zero count gives 0 even with nothing open, while a one-byte read on a closed object gives
    // -1 (see CloseAndReopenUseTheSameObject).
    LibFile closed;
    EXPECT_EQ(closed.ReadLibFile(buffer, 0), 0);
}

// Unlike a read of zero bytes, a write of zero bytes counts as a failure. The final comparison
// shows that it neither cut nor extended the file.
TEST_F(LibFileTest, WriteCountZeroReturnsMinusOneAndWritesNothing)
{
    std::string path = PathOf("data.bin");
    WriteWholeFile(path, "abc");
    {
        LibFile file(path.c_str(), kLibFileModeWriteKeep);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.WriteLibFile("zzz", 0), -1);
        // A seek by 0 from the current position reports the position without moving it.
        EXPECT_EQ(file.SeekLibFile(0, kLibFileCurrent), 0u);
    }
    EXPECT_EQ(ReadWholeFile(path), "abc");
}

// The open neither truncates nor moves to the end: writing starts at position 0, so "ab" replaces
// "01" and the bytes from "2" on stay.
TEST_F(LibFileTest, WriteKeepModeOnLongerFileKeepsItsTail)
{
    std::string path = PathOf("temp.qem");
    WriteWholeFile(path, "0123456789");
    {
        LibFile file(path.c_str(), kLibFileModeWriteKeep);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.WriteLibFile("ab", 2), 2);
    }
    EXPECT_EQ(ReadWholeFile(path), "ab23456789");
}

// A failed open must leave the object closed, with its handle at kLibFileNoHandle, and must not
// create the file. The constructor has no return value, so there IsOpen is how a caller learns of
// the failure.
TEST_F(LibFileTest, ReadExistingOnMissingFileFailsCleanly)
{
    std::string path = PathOf("missing.qem");
    LibFile file;
    uint32_t error = 0;
    EXPECT_EQ(file.OpenLibFile(path.c_str(), kLibFileModeReadExisting, &error), 0);
    EXPECT_EQ(error, kLibFileErrorFileNotFound);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.handle, kLibFileNoHandle);
    EXPECT_FALSE(fs::exists(path));
    // A null error output is allowed.
    EXPECT_EQ(file.OpenLibFile(path.c_str(), kLibFileModeReadExisting, nullptr), 0);

    LibFile constructed(path.c_str(), kLibFileModeReadExisting);
    EXPECT_FALSE(constructed.IsOpen());
    EXPECT_EQ(constructed.handle, kLibFileNoHandle);
}

// A missing parent folder has its own error code, distinct from that of a missing file in a folder
// that exists.
TEST_F(LibFileTest, MissingFolderIsPathNotFound)
{
    std::string path = (folder / "no-such-folder" / "file.bin").string();
    LibFile file;
    uint32_t error = 0;
    EXPECT_EQ(file.OpenLibFile(path.c_str(), kLibFileModeWriteKeep, &error), 0);
    EXPECT_EQ(error, kLibFileErrorPathNotFound);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(LibFileTest, FolderIsRefused)
{
    LibFile file;
    uint32_t error = 0;
    EXPECT_EQ(file.OpenLibFile(folder.string().c_str(), kLibFileModeReadExisting, &error), 0);
    EXPECT_EQ(error, kLibFileErrorAccessDenied);
    EXPECT_FALSE(file.IsOpen());
}

// One row of the mode table. A row with opens set needs a non-null after, because the test builds
// a std::string from it; the rows that fail to open leave the loop before that.
struct ModeCase {
    uint32_t mode;
    bool exists;       // the file is there before the open
    bool opens;        // the open succeeds
    const char* after; // the file's bytes right after the open (null: no file)
    bool canRead;
    bool canWrite;
};

// Access from mode & 3; creation from 0x1000 and 0x2000; 0x8000 and the
// sharing bits change none of it.
const ModeCase kModeCases[] = {
    {0x0000, true, true, "old-content", true, false},
    {0x0000, false, false, nullptr, false, false},
    {0x8000, true, true, "old-content", true, false},
    {0x8040, true, true, "old-content", true, false},
    {0x0001, true, true, "old-content", false, true},
    {0x0001, false, false, nullptr, false, false},
    {0x0002, true, true, "old-content", true, true},
    {0x1000, true, true, "", true, false},
    {0x1001, true, true, "", false, true},
    {0x1001, false, true, "", false, true},
    {0x1002, true, true, "", true, true},
    {0x9021, true, true, "", false, true},
    {0x3000, false, true, "", true, false},
    {0x3001, true, true, "old-content", false, true},
    {0x3001, false, true, "", false, true},
    {0x3002, true, true, "old-content", true, true},
    {0xB001, true, true, "old-content", false, true},
    {0xB001, false, true, "", false, true},
    {0xB031, true, true, "old-content", false, true},
};

// Takes each row through open, read, rewind, write and close. For 0x3001 on an existing file the
// read gives -1, the write gives 3, and "old-content" ends as "NEW-content". For 0x1001 the open
// has already emptied the file, so it ends as "NEW".
TEST_F(LibFileTest, ModeBitsGiveAccessCreationAndTruncation)
{
    int index = 0;
    for (const ModeCase& c : kModeCases) {
        SCOPED_TRACE("case " + std::to_string(index) + " mode 0x" + [&] {
            char text[16];
            std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(c.mode));
            return std::string(text);
        }());
        // Each row has its own file, so a row with exists unset cannot find one left by an earlier
        // row. The index goes up here, after the trace text has used it, so both show the same
        // number.
        std::string path = PathOf(("mode" + std::to_string(index++) + ".bin").c_str());
        if (c.exists)
            WriteWholeFile(path, "old-content");
        LibFile file;
        uint32_t error = 0;
        ASSERT_EQ(file.OpenLibFile(path.c_str(), c.mode, &error), c.opens ? 1 : 0);
        EXPECT_EQ(file.IsOpen(), c.opens);
        if (!c.opens) {
            // The rows that do not open all ask for a missing file without the creation bit
            // 0x1000, hence the single expected error.
            EXPECT_EQ(error, kLibFileErrorFileNotFound);
            EXPECT_FALSE(fs::exists(path));
            continue;
        }
        ASSERT_TRUE(fs::exists(path));
        char buffer[4];
        int read = file.ReadLibFile(buffer, 3);
        if (c.canRead)
            EXPECT_EQ(read, std::string(c.after).empty() ? 0 : 3);
        else
            EXPECT_EQ(read, -1);
        // A successful read has moved the position to 3; without the rewind the write would land
        // behind "old" instead of over it.
        file.SeekLibFile(0, kLibFileBegin);
        EXPECT_EQ(file.WriteLibFile("NEW", 3), c.canWrite ? 3 : -1);
        // Closed before the check, since on Windows a file opened without sharing could not be
        // opened again by the reading stream.
        file.CloseLibFile();
        std::string expected = c.after;
        if (c.canWrite)
            expected = expected.size() > 3 ? "NEW" + expected.substr(3) : "NEW";
        EXPECT_EQ(ReadWholeFile(path), expected);
    }
}

// The refused values are 3 in the access bits (mode & 3) and 5, 6 and 7 in the sharing bits (mode
// & 0x70): 0x8071 has sharing 7 with the valid access 1. The file exists, so a missing file cannot
// be the cause of the refusal.
TEST_F(LibFileTest, UnusedAccessAndSharingValuesAreRefused)
{
    std::string path = PathOf("data.bin");
    WriteWholeFile(path, "abc");
    for (uint32_t mode : {0x0003u, 0x3003u, 0x0050u, 0x0060u, 0x8071u}) {
        LibFile file;
        uint32_t error = 0;
        EXPECT_EQ(file.OpenLibFile(path.c_str(), mode, &error), 0) << mode;
        EXPECT_EQ(error, kLibFileErrorInvalidParameter) << mode;
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ReadWholeFile(path), "abc");
}

TEST_F(LibFileTest, SeekOriginsGiveNewPositionsFromTheStart)
{
    std::string path = PathOf("data.bin");
    WriteWholeFile(path, "0123456789");
    LibFile file(path.c_str(), 0x3002);
    ASSERT_TRUE(file.IsOpen());
    char buffer[4] = {};
    EXPECT_EQ(file.SeekLibFile(3, kLibFileBegin), 3u);
    EXPECT_EQ(file.ReadLibFile(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "34");
    // The read of two bytes from 3 left the position at 5, so one back is 4.
    EXPECT_EQ(file.SeekLibFile(-1, kLibFileCurrent), 4u);
    EXPECT_EQ(file.SeekLibFile(-2, kLibFileEnd), 8u);
    // From 8 in a ten-byte file two bytes remain: a short read returns what it got, and the next
    // one returns 0 rather than -1.
    EXPECT_EQ(file.ReadLibFile(buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(file.ReadLibFile(buffer, 4), 0);
    EXPECT_EQ(file.SeekLibFile(0, kLibFileEnd), 10u);

    // Before the start: fails and the position stays.
    EXPECT_EQ(file.SeekLibFile(-11, kLibFileBegin), kLibFileSeekFailed);
    EXPECT_EQ(file.SeekLibFile(-20, kLibFileCurrent), kLibFileSeekFailed);
    // The failed seeks left the position at 10, where the last good one put it.
    EXPECT_EQ(file.SeekLibFile(0, kLibFileCurrent), 10u);
    // An unknown origin fails.
    EXPECT_EQ(file.SeekLibFile(0, 3), kLibFileSeekFailed);
    EXPECT_EQ(file.SeekLibFile(0, 4), kLibFileSeekFailed);

    // Past the end: the gap reads back as zeros once written after.
    EXPECT_EQ(file.SeekLibFile(2, kLibFileEnd), 12u);
    EXPECT_EQ(file.WriteLibFile("x", 1), 1);
    file.CloseLibFile();
    // The length 13 is given because the text holds NULs, at which the plain constructor would
    // stop: ten digits, two gap bytes and the "x" at position 12.
    EXPECT_EQ(ReadWholeFile(path), std::string("0123456789\0\0x", 13));
}

TEST_F(LibFileTest, ReadStopsAtTheEndOfTheFile)
{
    std::string path = PathOf("data.bin");
    WriteWholeFile(path, "abcde");
    LibFile file(path.c_str(), kLibFileModeReadExisting);
    char buffer[16];
    EXPECT_EQ(file.ReadLibFile(buffer, sizeof buffer), 5);
    EXPECT_EQ(file.ReadLibFile(buffer, sizeof buffer), 0);
}

// Opening a second file needs no CloseLibFile first: the object goes over to the new file, and
// reads start at its beginning.
TEST_F(LibFileTest, CloseAndReopenUseTheSameObject)
{
    std::string first = PathOf("first.bin");
    std::string second = PathOf("second.bin");
    WriteWholeFile(first, "first");
    WriteWholeFile(second, "second");
    LibFile file(first.c_str(), kLibFileModeReadExisting);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_EQ(file.OpenLibFile(second.c_str(), kLibFileModeReadExisting, nullptr), 1);
    char buffer[8];
    EXPECT_EQ(file.ReadLibFile(buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer, 6), "second");
    file.CloseLibFile();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.handle, kLibFileNoHandle);
    file.CloseLibFile(); // closing twice is harmless
    EXPECT_EQ(file.ReadLibFile(buffer, 1), -1);
    EXPECT_EQ(file.WriteLibFile("x", 1), -1);
    // Both files were released: they can be removed.
    EXPECT_TRUE(fs::remove(first));
    EXPECT_TRUE(fs::remove(second));
}

#ifdef _WIN32
// The sharing bits reach CreateFileA: a file opened without sharing cannot be
// opened a second time; with read and write sharing it can.
TEST_F(LibFileTest, SharingBitsControlASecondOpen)
{
    std::string path = PathOf("shared.bin");
    WriteWholeFile(path, "abc");
    // Sharing is set by the first open: 0x00 and 0x10 allow nothing, 0x20 reading, 0x30 writing
    // and 0x40 both. Windows also checks the second open's sharing against the first one's access;
    // every second mode here shares both, so a refusal comes from the first file's bits.
    struct {
        uint32_t firstMode;
        uint32_t secondMode;
        bool secondOpens;
    } const cases[] = {
        {0x8000, 0x8040, false}, // no sharing
        {0x8010, 0x8040, false}, // no sharing
        {0x8020, 0x8040, true},  // reading shared, second only reads
        {0x8020, 0x8041, false}, // reading shared, second writes
        {0x8030, 0x8040, false}, // writing shared, second reads
        {0x8040, 0x8042, true},  // both shared
    };
    for (const auto& c : cases) {
        // Both objects live for one row, so the next row starts without them holding the path.
        LibFile first(path.c_str(), c.firstMode);
        ASSERT_TRUE(first.IsOpen());
        LibFile second;
        uint32_t error = 0;
        EXPECT_EQ(second.OpenLibFile(path.c_str(), c.secondMode, &error), c.secondOpens ? 1 : 0)
            << std::hex << c.firstMode << " " << c.secondMode;
        if (!c.secondOpens) {
            EXPECT_EQ(error, kLibFileErrorSharingViolation);
        }
    }
}

// Opens the first file through another object while the reused one is still open on the second,
// which shows that the reused object keeps no hold on the first that would block it.
TEST_F(LibFileTest, ReopeningClosesTheFirstFile)
{
    std::string first = PathOf("first.bin");
    std::string second = PathOf("second.bin");
    WriteWholeFile(first, "first");
    WriteWholeFile(second, "second");
    LibFile file(first.c_str(), kLibFileModeReadExisting);
    ASSERT_EQ(file.OpenLibFile(second.c_str(), kLibFileModeReadExisting, nullptr), 1);
    LibFile other(first.c_str(), kLibFileModeReadExisting);
    EXPECT_TRUE(other.IsOpen());
}
#endif

} // namespace

TEST_F(LibFileTest, FlushAndCloseReportWhetherTheSystemDidThem)
{
    std::string path = PathOf("data.bin");
    // Shared, so that the flushed bytes can be read while it is open.
    LibFile file(path.c_str(), kLibFileWrite | kLibFileShareReadWrite | kLibFileCreate);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.WriteLibFile("saved", 5), 5);
    EXPECT_EQ(file.FlushLibFile(), 1);
    // Read while the file is still open, so the bytes got there through the flush and not through
    // the close.
    EXPECT_EQ(ReadWholeFile(path), "saved");
    EXPECT_EQ(file.CloseLibFile(), 1);
    EXPECT_EQ(file.FlushLibFile(), 0) << "nothing open";
    EXPECT_EQ(file.CloseLibFile(), 1) << "nothing open, nothing failed";

    // A handle the system does not know: the close fails and says so, and
    // the object is closed all the same.
    LibFile stray;
    stray.handle = 0x7ffff0;
    // Both fields are set by hand so that the object passes for open; with nothing open,
    // CloseLibFile would return 1 and the failure path would not be reached.
    stray.isOpen = 1;
    EXPECT_EQ(stray.FlushLibFile(), 0);
    EXPECT_EQ(stray.CloseLibFile(), 0);
    EXPECT_FALSE(stray.IsOpen());
    EXPECT_EQ(stray.handle, kLibFileNoHandle);
}
