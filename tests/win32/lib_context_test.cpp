// The library context: what CreateLibContext keeps, how the resource library
// is reached through it, and the application object and computer name.
#include "common/lib_context.h"

#include "reslib/jtlibr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the one shared library context from creation to destruction, then the application object
// and the computer name. Tests that need the context create it themselves, and TearDown destroys
// it after each test, whether or not one was made. Expected values come from Windows itself, such
// as the module path and the handle of the loaded DLL.
class LibContextTest : public ::testing::Test {
protected:
    void TearDown() override { DestroyLibContext(); }
};

TEST_F(LibContextTest, CreateKeepsWindowInstancePathAndLibrary)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // A made-up handle is enough, since the test only compares it and sends it nothing.
    HWND window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(0x1234));
    ASSERT_EQ(CreateLibContext(instance, window), 1);
    LibContext* context = GetLibContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->mainWindow, window);
    EXPECT_EQ(context->instance, instance);
    std::string path = context->modulePath;
    ASSERT_GT(path.size(), 4u);
    EXPECT_EQ(path.substr(path.size() - 4), ".exe");
    char expected[MAX_PATH];
    GetModuleFileNameA(instance, expected, sizeof expected);
    EXPECT_EQ(path, expected);
    // GetModuleHandleA finds only a DLL that is already loaded, so a library that failed to load
    // would give null here.
    EXPECT_EQ(context->resourceLibrary, GetModuleHandleA("JTLibR.dll"));
    EXPECT_EQ(GetResourceLibrary(context), GetModuleHandleA("JTLibR.dll"));
    EXPECT_EQ(GetResourceLibrary(nullptr), nullptr);
}

TEST_F(LibContextTest, DestroyClearsThePointer)
{
    ASSERT_EQ(CreateLibContext(GetModuleHandleA(nullptr), nullptr), 1);
    ASSERT_NE(GetLibContext(), nullptr);
    DestroyLibContext();
    EXPECT_EQ(GetLibContext(), nullptr);
    DestroyLibContext(); // nothing to delete
    EXPECT_EQ(GetLibContext(), nullptr);
}

TEST_F(LibContextTest, ResourceLibraryReachesEveryDialogAndTheString)
{
    ASSERT_EQ(CreateLibContext(GetModuleHandleA(nullptr), nullptr), 1);
    HMODULE library = GetResourceLibrary(GetLibContext());
    ASSERT_NE(library, nullptr);
    for (int id = 101; id <= 108; ++id)
        EXPECT_NE(FindResourceExA(library, RT_DIALOG, MAKEINTRESOURCEA(id),
                                  MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)),
                  nullptr)
            << id;
    char text[8] = {};
    // LoadStringA returns the length without the terminating zero: 4 for "TEST".
    EXPECT_EQ(LoadStringA(library, 1, text, sizeof text), 4);
    EXPECT_STREQ(text, "TEST");
}

TEST_F(LibContextTest, AppObjectStartsCleared)
{
    // Fill the memory first so the constructor's clearing is what is seen.
    alignas(LibAppObject) unsigned char storage[sizeof(LibAppObject)];
    std::memset(storage, 0xA5, sizeof storage);
    LibAppObject* object = new (storage) LibAppObject;
    EXPECT_EQ(object->word, 0u);
    // An object placed in existing storage needs its destructor called by hand; delete would try
    // to free the array.
    object->~LibAppObject();

    LibAppObject* made = new LibAppObject;
    EXPECT_EQ(made->word, 0u);
    delete made;
}

TEST_F(LibContextTest, ComputerNameFitsItsBuffer)
{
    const char* name = GetComputerNameString();
    ASSERT_NE(name, nullptr);
    // Holds 15 characters and the terminating zero; the size passed in counts that zero too.
    char expected[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof expected;
    ASSERT_TRUE(GetComputerNameA(expected, &size));
    EXPECT_STREQ(name, expected);
    EXPECT_LE(std::strlen(name), 16u);
}

} // namespace
