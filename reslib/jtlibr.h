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

// Resource ids of the library's templates.
enum JtLibRResourceId {
    IDD_JTLIBR_ABOUT = 101,       // version information (Japanese and English)
    IDD_JTLIBR_PAGE1 = 102,       // player name page
    IDD_JTLIBR_PAGE2 = 103,       // list page
    IDD_JTLIBR_PAGE3 = 104,       // session page
    IDD_JTLIBR_GAME = 105,        // game name
    IDD_JTLIBR_DEBUG_INPUT = 106, // debug input window
    IDD_JTLIBR_MESSAGE = 107,     // message window; its title is set at run time
    IDD_JTLIBR_LOBBY_WAIT = 108,  // lobby connection wait
    IDS_JTLIBR_TEST = 1,          // "TEST"
};

// Control ids of the templates.
enum JtLibRControlId {
    IDC_JTLIBR_PLAYER_NAME = 1000,  // 102: edit
    IDC_JTLIBR_PAGE2_CANCEL = 1003, // 103: キャンセル (104 uses 1003 for 検索)
    IDC_JTLIBR_SEARCH = 1003,       // 104: 検索(&S)
    IDC_JTLIBR_PAGE2_LIST = 1006,   // 103: list box
    IDC_JTLIBR_SESSION_LIST = 1007, // 104: list box
    IDC_JTLIBR_JOIN = 1008,         // 104: 参加
    IDC_JTLIBR_CREATE = 1009,       // 104: 作成
    IDC_JTLIBR_GAME_NAME = 1013,    // 105: edit
    IDC_JTLIBR_DEBUG_EDIT = 1014,   // 106: edit
    IDC_JTLIBR_WAIT_TEXT = 1015,    // 108: "接続中．．．"
};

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
