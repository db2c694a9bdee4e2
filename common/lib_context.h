// The common library's context (Win32 only): the one object through which the
// library's pieces reach the program's instance, main window, program path and
// the resource library JTLibR; the library's application object; and the
// computer name.
#pragma once

#include <windows.h>

#include <cstdint>

// One instance from start-up to exit, reached through GetLibContext. Every
// dialog the common library shows is loaded from resourceLibrary.
class LibContext {
public:
    virtual ~LibContext();

    HWND mainWindow;
    HINSTANCE instance;
    // Full path of the program file (GetModuleFileNameA of instance).
    char modulePath[MAX_PATH];
    // JTLibR's module handle (its GetLibRHandle), taken at creation.
    HMODULE resourceLibrary;
};

// Makes the context for the program: stores the main window and the instance,
// fills the module path and takes JTLibR's handle (not checked: JTLibR is a
// load-time import, so it is always there). Returns 1. A context made earlier
// is destroyed first.
int CreateLibContext(HINSTANCE instance, HWND mainWindow);
// Deletes the context when there is one; GetLibContext then returns null.
void DestroyLibContext();
// The context made by CreateLibContext, or null.
LibContext* GetLibContext();
// The resource library handle kept in context (null for a null context).
HMODULE GetResourceLibrary(const LibContext* context);

// The library's application object. The program entry makes it with new right
// after the context and deletes it at exit; nothing else uses it.
class LibAppObject {
public:
    // ConstructAppObject: clears the one word.
    LibAppObject();
    virtual ~LibAppObject();

    uint32_t word;
};

// The computer name (at most 16 characters) in a process-wide 17-byte buffer,
// or null when GetComputerNameA fails.
const char* GetComputerNameString();
