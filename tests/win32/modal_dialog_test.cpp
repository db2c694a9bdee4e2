// Modal dialogs through RunModalDialog: the test hook gets each dialog once,
// after its own WM_INITDIALOG, inside its modal loop, and ends it by the
// messages a person's clicks send; nested dialogs are offered in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/modal_dialog.h"

namespace {

// Checks when RunModalDialog hands a dialog to the test hook and what it returns. TestDialogProc
// notes the parameter of each WM_INITDIALOG and writes it into the edit; the hooks read the edit
// back through Record, which proves that the initialisation came first. OK ends a dialog with 1000
// plus the number in the edit, so the result tells both the button and the value. The lists are
// globals shared by the procedure, the hooks and the tests, and are cleared before each test.
constexpr int kHookDialogId = 9950;
constexpr int kValueEdit = 101;
constexpr int kNestedButton = 102;

struct Offered {
    std::string name;
    std::string editText; // what the dialog's WM_INITDIALOG put there
};
std::vector<Offered> gOffered;
std::vector<LPARAM> gInitParams;
// The nested dialog's result comes back inside the outer dialog's procedure, so it is left here
// for the test to read.
int gNestedResult = 0;

INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        gInitParams.push_back(lParam);
        SetDlgItemInt(dialog, kValueEdit, static_cast<UINT>(lParam), FALSE);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // The added 1000 keeps an OK apart from IDCANCEL and from the -1 of a dialog that
            // could not be opened.
            EndDialog(dialog, 1000 + GetDlgItemInt(dialog, kValueEdit, nullptr, FALSE));
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kNestedButton:
            // Runs a second modal loop inside this message, so whoever sent the command waits
            // until the nested dialog has ended.
            gNestedResult = static_cast<int>(
                RunModalDialog(MAKEINTRESOURCEA(kHookDialogId), dialog, TestDialogProc, 77));
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

void Record(HWND dialog, const char* name)
{
    char text[32] = {};
    GetDlgItemTextA(dialog, kValueEdit, text, sizeof text);
    gOffered.push_back({name, text});
}

// Types a number and presses OK.
void AnswerOk(HWND dialog, const char* name)
{
    Record(dialog, name);
    // Replaces the number from the initialisation, so the result is 1005 and not 1042.
    SetDlgItemTextA(dialog, kValueEdit, "5");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

// The outer dialog opens the nested one; each is then left with OK as it
// came.
void AnswerNested(HWND dialog, const char* name)
{
    Record(dialog, name);
    // Only the first dialog offered opens another; without this test each nested dialog would open
    // one more. The call returns after the nested dialog is closed, and then the outer one gets
    // its OK.
    if (gOffered.size() == 1)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kNestedButton, BN_CLICKED), 0);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

class ModalDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gOffered.clear();
        gInitParams.clear();
        gNestedResult = 0;
    }
    // Taken out so that dialogs of later tests are not answered by it.
    void TearDown() override { SetModalDialogHook(nullptr); }
};

TEST_F(ModalDialogTest, HookAnswersTheDialogAfterItsInitialisation)
{
    SetModalDialogHook(AnswerOk);
    struct Case {
        const char* templateName;
        const char* offeredAs;
    } const cases[] = {
        {MAKEINTRESOURCEA(kHookDialogId), "#9950"},
        {"MODALHOOKTEST", "MODALHOOKTEST"},
    };
    for (const Case& c : cases) {
        gOffered.clear();
        gInitParams.clear();
        EXPECT_EQ(RunModalDialog(c.templateName, nullptr, TestDialogProc, 42), 1005);
        ASSERT_EQ(gOffered.size(), 1u);
        EXPECT_EQ(gOffered[0].name, c.offeredAs);
        EXPECT_EQ(gOffered[0].editText, "42");
        EXPECT_EQ(gInitParams, std::vector<LPARAM>{42});
    }
}

TEST_F(ModalDialogTest, NestedDialogsAreOfferedInTurn)
{
    SetModalDialogHook(AnswerNested);
    // Both dialogs keep their own number: the outer 3 gives 1003, the nested 77 gives 1077.
    EXPECT_EQ(RunModalDialog(MAKEINTRESOURCEA(kHookDialogId), nullptr, TestDialogProc, 3), 1003);
    EXPECT_EQ(gNestedResult, 1077);
    ASSERT_EQ(gOffered.size(), 2u);
    EXPECT_EQ(gOffered[0].editText, "3");
    EXPECT_EQ(gOffered[1].editText, "77");
    EXPECT_EQ(gInitParams, (std::vector<LPARAM>{3, 77}));
}

TEST_F(ModalDialogTest, MissingTemplateFailsWithoutOffering)
{
    SetModalDialogHook(AnswerOk);
    // No dialog comes into being, so the hook must not be called for it.
    EXPECT_EQ(RunModalDialog(MAKEINTRESOURCEA(9951), nullptr, TestDialogProc, 0), -1);
    EXPECT_TRUE(gOffered.empty());
    // The next dialog still runs normally.
    EXPECT_EQ(RunModalDialog(MAKEINTRESOURCEA(kHookDialogId), nullptr, TestDialogProc, 8), 1005);
    EXPECT_EQ(gOffered.size(), 1u);
}

TEST_F(ModalDialogTest, OtherWindowsAreOfferedByName)
{
    HWND window = CreateWindowA("STATIC", "wait", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    // With no hook set the window is not taken and nothing is recorded.
    EXPECT_FALSE(OfferWindowToTestHook(window, "TurnStartWait"));
    EXPECT_TRUE(gOffered.empty());
    SetModalDialogHook(Record);
    EXPECT_TRUE(OfferWindowToTestHook(window, "TurnStartWait"));
    ASSERT_EQ(gOffered.size(), 1u);
    EXPECT_EQ(gOffered[0].name, "TurnStartWait");
    DestroyWindow(window);
}

} // namespace
