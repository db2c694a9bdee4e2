// JTLibR: entry point and exports of the resource library. The templates and
// the string are in jtlibr.rc; the export ordinals in jtlibr.def.
#include <windows.h>

#include "reslib/jtlibr.h"

namespace {
HINSTANCE gLibRModule = nullptr;
} // namespace

int nJTLibR = 0;

// Saves the module handle for every notification, so it is known from the
// process attach on.
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    gLibRModule = module;
    return TRUE;
}

// Leaves m_nValue as allocated.
CJTLibR::CJTLibR() {}

CJTLibR& CJTLibR::operator=(const CJTLibR& other)
{
    m_nValue = other.m_nValue;
    return *this;
}

void* GetLibRHandle()
{
    return gLibRModule;
}

int fnJTLibR()
{
    MessageBoxA(nullptr, "TEST", "TEST", MB_OK);
    return 42;
}
