// Built-in resources from the program module (see builtin_resource.h).
#include "common/builtin_resource.h"

#include <windows.h>

// Walks the Win32 resource steps on the program's own module: find, load, lock, then size. A find,
// load or lock that fails returns null with *sizeOut still 0. The memory belongs to the module, so
// nothing is freed here.
const uint8_t* LoadBuiltinResource(int type, int id, size_t* sizeOut)
{
    *sizeOut = 0;
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceExA(module, MAKEINTRESOURCEA(type), MAKEINTRESOURCEA(id),
                                 MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
    if (!info)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, info);
    if (!loaded)
        return nullptr;
    const void* bytes = LockResource(loaded);
    if (!bytes)
        return nullptr;
    *sizeOut = SizeofResource(module, info);
    return static_cast<const uint8_t*>(bytes);
}

void SetBuiltinResourceFolder(const char*) {}
