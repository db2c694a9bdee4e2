// The common library's context, application object and computer name (see
// lib_context.h).
#include "common/lib_context.h"

#include "common/sjis_text.h"
#include "reslib/jtlibr.h"

namespace {
LibContext* gLibContext = nullptr;
char gComputerName[17];

bool IsAnsiLeadByte(uint8_t c)
{
    return IsDBCSLeadByteEx(CP_ACP, c) != FALSE;
}
} // namespace

LibContext::~LibContext() {}

int CreateLibContext(HINSTANCE instance, HWND mainWindow)
{
    // Safety: a second call replaces the context instead of leaking the first.
    DestroyLibContext();
    LibContext* context = new LibContext;
    context->mainWindow = mainWindow;
    context->instance = instance;
    DWORD length = GetModuleFileNameA(instance, context->modulePath, sizeof context->modulePath);
    // GetModuleFileNameA leaves an unterminated path when it has to cut it.
    if (length >= sizeof context->modulePath)
        length = sizeof context->modulePath - 1;
    context->modulePath[length] = '\0';
    context->resourceLibrary = static_cast<HMODULE>(GetLibRHandle());
    gLibContext = context;
    // Texts are cut at the characters of the machine's ANSI code page.
    SetDbcsLeadByteTest(IsAnsiLeadByte);
    return 1;
}

void DestroyLibContext()
{
    if (gLibContext) {
        delete gLibContext;
        gLibContext = nullptr;
    }
}

LibContext* GetLibContext()
{
    return gLibContext;
}

HMODULE GetResourceLibrary(const LibContext* context)
{
    return context ? context->resourceLibrary : nullptr;
}

LibAppObject::LibAppObject() : word(0) {}

LibAppObject::~LibAppObject() {}

const char* GetComputerNameString()
{
    DWORD size = sizeof gComputerName;
    if (!GetComputerNameA(gComputerName, &size))
        return nullptr;
    return gComputerName;
}
