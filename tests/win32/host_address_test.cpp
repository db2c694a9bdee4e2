// The address prompt of the session search: filled from the settings file,
// a wrong entry refused with a box (the prompt stays), a good one kept, an
// empty one (the local networks) as well.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/program_folder.h"
#include "dialogs/host_address.h"
#include "frame/win32_game_ui.h"
#include "tests/support/window_shot.h"
#include "tests/win32/program_test_support.h"
#include "window/modal_dialog.h"

namespace {

struct PromptScript {
    const char* address;
    const char* port;
    bool cancel;
    int boxes;
    bool stillOpenAfterBadEntry;
    std::string shownAddress;
    std::string shownPort;
};
PromptScript* gScript = nullptr;

int CountBox(HWND, const char*, const char*, UINT)
{
    ++gScript->boxes;
    return IDOK;
}

std::string ItemText(HWND dialog, int id)
{
    char text[128] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void AnswerPrompt(HWND dialog, const char*)
{
    gScript->shownAddress = ItemText(dialog, IDC_HOST_ADDRESS_EDIT);
    gScript->shownPort = ItemText(dialog, IDC_HOST_PORT_EDIT);
    program_test::SaveWindowShot(dialog, "host_address_prompt.bmp");
    if (gScript->cancel) {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // A wrong entry first: a box, and the prompt stays open.
    SetDlgItemTextA(dialog, IDC_HOST_ADDRESS_EDIT, "bad host name");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    gScript->stillOpenAfterBadEntry = IsWindow(dialog) != FALSE;
    SetDlgItemTextA(dialog, IDC_HOST_ADDRESS_EDIT, gScript->address);
    SetDlgItemTextA(dialog, IDC_HOST_PORT_EDIT, gScript->port);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

class HostAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = GetProgramDir();
        SetProgramFolder(program_.Path().c_str());
        SetModalDialogHook(AnswerPrompt);
        SetMessageBoxHook(CountBox);
    }
    void TearDown() override
    {
        SetModalDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetProgramFolder(saved_.c_str());
        gScript = nullptr;
    }
    program_test::ScratchProgram program_{"hostaddr"};
    std::string saved_;
};

TEST_F(HostAddressTest, DefaultsThenKeepsWhatWasEntered)
{
    PromptScript script = {"192.168.1.20", "24001", false, 0, false, "", ""};
    gScript = &script;
    char address[64] = {};
    uint16_t port = 0;
    ASSERT_TRUE(AskHostAddress(nullptr, address, sizeof address, &port));
    EXPECT_EQ(script.shownAddress, "127.0.0.1");
    EXPECT_EQ(script.shownPort, "23940");
    EXPECT_EQ(script.boxes, 1);
    EXPECT_TRUE(script.stillOpenAfterBadEntry);
    EXPECT_STREQ(address, "192.168.1.20");
    EXPECT_EQ(port, 24001);

    // The next prompt starts from what was kept; cancel changes nothing.
    PromptScript again = {"", "", true, 0, false, "", ""};
    gScript = &again;
    char other[64] = "unchanged";
    EXPECT_FALSE(AskHostAddress(nullptr, other, sizeof other, &port));
    EXPECT_EQ(again.shownAddress, "192.168.1.20");
    EXPECT_EQ(again.shownPort, "24001");
    EXPECT_STREQ(other, "unchanged");
}

// Left empty, the address asks the local networks: taken, kept and shown
// empty the next time.
TEST_F(HostAddressTest, AnEmptyAddressIsTakenAndKept)
{
    PromptScript script = {"", "24002", false, 0, false, "", ""};
    gScript = &script;
    char address[64] = "x";
    uint16_t port = 0;
    ASSERT_TRUE(AskHostAddress(nullptr, address, sizeof address, &port));
    EXPECT_EQ(script.boxes, 1); // the wrong entry before it only
    EXPECT_STREQ(address, "");
    EXPECT_EQ(port, 24002);
    char loaded[64] = "x";
    LoadHostAddressSettings(loaded, sizeof loaded, &port);
    EXPECT_STREQ(loaded, "");
    PromptScript again = {"", "", true, 0, false, "", ""};
    gScript = &again;
    EXPECT_FALSE(AskHostAddress(nullptr, loaded, sizeof loaded, &port));
    EXPECT_EQ(again.shownAddress, "");
    EXPECT_EQ(again.shownPort, "24002");
}

TEST_F(HostAddressTest, WrongStoredValuesReadAsDefaults)
{
    std::string ini = program_.Path() + "kvwin.ini";
    WritePrivateProfileStringA("Network", "HostAddress", "a b;c", ini.c_str());
    WritePrivateProfileStringA("Network", "Port", "80", ini.c_str());
    char address[64];
    uint16_t port = 0;
    LoadHostAddressSettings(address, sizeof address, &port);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(port, 23940);
}

} // namespace
