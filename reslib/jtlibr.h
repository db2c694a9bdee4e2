// JTLibR: the resource library of the common library. It carries the dialog
// templates the common library shows (message window, lobby wait, debug input)
// and one string, and tells the program its module handle. The program links
// it at load time for GetLibRHandle alone; the test class, function and
// variable are exported for completeness.
//
// Exports are fixed by ordinal in jtlibr.def (1 constructor, 2 operator=,
// 3 GetLibRHandle, 4 fnJTLibR, 5 nJTLibR) under their C++ decorated names.
#pragma once

#ifdef JTLIBR_BUILD
// Inside the library the .def file decides what is exported.
#define JTLIBR_API
#else
#define JTLIBR_API __declspec(dllimport)
#endif

// The library's resource ids are in resources/resource_ids.h, with the
// program's.

// The library's test class: one int member, a constructor that leaves it as
// it is, and an exported copy assignment.
class CJTLibR {
public:
    JTLIBR_API CJTLibR();
    CJTLibR(const CJTLibR&) = default;
    JTLIBR_API CJTLibR& operator=(const CJTLibR& other);

    int m_nValue;
};

// The library's module handle, saved by its entry point.
JTLIBR_API void* GetLibRHandle();
// Test function: shows a "TEST" box (no owner) and returns 42.
JTLIBR_API int fnJTLibR();
// Test variable, initially 0.
extern JTLIBR_API int nJTLibR;
