/*
 * Lets the player edit the host address and port of a session search and keeps the last accepted
 * pair in the program's settings file. AskHostAddress loads the stored pair into an AddressEntry
 * on its own stack, and the modal dialog edits that entry through a pointer held in DWLP_USER.
 * OnAddressOk writes to the entry after both fields have passed their checks, so a cancelled
 * prompt changes neither the settings file nor the caller's variables.
 */
#include "dialogs/host_address.h"

#include <cstdio>

#include "common/program_folder.h"
#include "model/settings.h"
#include "net/net_address.h"
#include "window/message_boxes.h"
#include "window/modal_dialog.h"

namespace {

const char kNetworkSection[] = "Network";

struct AddressEntry {
    char address[kNetAddressBytes];
    uint16_t port;
};

bool SettingsPath(char* path, size_t size)
{
    return MakeProgramFilePath(path, size, kSettingsFileName);
}

void OnAddressInit(HWND dialog, AddressEntry* entry)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(entry));
    // One byte less than the buffer leaves room for the terminating null, so an entry of full
    // length comes back from GetDlgItemTextA uncut.
    SendDlgItemMessageA(dialog, IDC_HOST_ADDRESS_EDIT, EM_LIMITTEXT, kNetAddressBytes - 1, 0);
    // Five digits are enough for the largest 16-bit port, 65535; a larger number such as 70000 can
    // still be typed and is left to ParseNetPort.
    SendDlgItemMessageA(dialog, IDC_HOST_PORT_EDIT, EM_LIMITTEXT, 5, 0);
    SetDlgItemTextA(dialog, IDC_HOST_ADDRESS_EDIT, entry->address);
    SetDlgItemInt(dialog, IDC_HOST_PORT_EDIT, entry->port, FALSE);
}

void OnAddressOk(HWND dialog, AddressEntry* entry)
{
    char address[kNetAddressBytes] = {};
    char portText[8] = {};
    GetDlgItemTextA(dialog, IDC_HOST_ADDRESS_EDIT, address, sizeof address);
    GetDlgItemTextA(dialog, IDC_HOST_PORT_EDIT, portText, sizeof portText);
    uint16_t port = 0;
    // An empty address asks the local networks (the search's broadcast).
    if ((address[0] != '\0' && !IsValidHostAddress(address)) || !ParseNetPort(portText, &port)) {
        char text[128];
        ShowProgramMessageBox(dialog, LoadStringInto(IDS_BAD_HOST_ADDRESS, text, sizeof text), "",
                              MB_OK | MB_ICONEXCLAMATION);
        // Returning without EndDialog keeps the prompt up with the typed text, and the entry still
        // holds its earlier values.
        SetFocus(GetDlgItem(dialog, IDC_HOST_ADDRESS_EDIT));
        return;
    }
    std::snprintf(entry->address, sizeof entry->address, "%s", address);
    entry->port = port;
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK HostAddressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer; OK is ignored while it is null.
    AddressEntry* entry = reinterpret_cast<AddressEntry*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        OnAddressInit(dialog, reinterpret_cast<AddressEntry*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && entry != nullptr)
            OnAddressOk(dialog, entry);
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

} // namespace

void LoadHostAddressSettings(char* address, size_t bytes, uint16_t* port)
{
    char path[MAX_PATH + 16];
    // These initial values stand when the settings path cannot be built.
    char text[kNetAddressBytes] = "127.0.0.1";
    char portText[16] = "";
    if (SettingsPath(path, sizeof path)) {
        // The default is returned for a missing file or key, whereas a key stored with no value
        // gives an empty text, which the check below lets through.
        GetPrivateProfileStringA(kNetworkSection, "HostAddress", "127.0.0.1", text, sizeof text,
                                 path);
        GetPrivateProfileStringA(kNetworkSection, "Port", "", portText, sizeof portText, path);
    }
    // An empty address stored is kept: the local networks are searched.
    if (text[0] != '\0' && !IsValidHostAddress(text))
        std::snprintf(text, sizeof text, "127.0.0.1");
    std::snprintf(address, bytes, "%s", text);
    *port = kNetDefaultPort;
    // The result is ignored: the default port assigned just before is meant to remain, which
    // relies on ParseNetPort leaving its output alone when it refuses the text.
    ParseNetPort(portText, port);
}

void StoreHostAddressSettings(const char* address, uint16_t port)
{
    char path[MAX_PATH + 16];
    if (!SettingsPath(path, sizeof path))
        return;
    char portText[16];
    std::snprintf(portText, sizeof portText, "%u", static_cast<unsigned>(port));
    WritePrivateProfileStringA(kNetworkSection, "HostAddress", address, path);
    WritePrivateProfileStringA(kNetworkSection, "Port", portText, path);
}

bool AskHostAddress(HWND owner, char* address, size_t bytes, uint16_t* port)
{
    AddressEntry entry = {};
    LoadHostAddressSettings(entry.address, sizeof entry.address, &entry.port);
    // The entry can live on this stack frame because the call returns after the dialog has ended.
    if (RunModalDialog(MAKEINTRESOURCEA(IDD_HOST_ADDRESS), owner, HostAddressDlgProc,
                       reinterpret_cast<LPARAM>(&entry)) != IDOK)
        return false;
    StoreHostAddressSettings(entry.address, entry.port);
    std::snprintf(address, bytes, "%s", entry.address);
    *port = entry.port;
    return true;
}
