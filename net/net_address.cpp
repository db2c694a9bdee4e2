/*
 * Two independent checks on typed text, each refusing null, empty or overlong input and comparing
 * characters by plain ASCII ranges, so the locale has no effect.
 */
#include "net/net_address.h"

#include <cstring>

bool IsValidHostAddress(const char* text)
{
    if (text == nullptr)
        return false;
    size_t length = std::strlen(text);
    if (length == 0 || length >= kNetAddressBytes)
        return false;
    if (text[0] == '.' || text[0] == '-' || text[length - 1] == '.' || text[length - 1] == '-')
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '.';
        if (!ok)
            return false;
        // Reading i + 1 stays inside the string: after the last character comes the terminating
        // zero.
        if (c == '.' && text[i + 1] == '.')
            return false;
    }
    return true;
}

bool ParseNetPort(const char* text, uint16_t* port)
{
    if (text == nullptr || text[0] == '\0')
        return false;
    uint32_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // A sixth character is refused, so value stays at or below 99999; leading zeros count, so
        // "023940" fails.
        if (*p < '0' || *p > '9' || p - text >= 5)
            return false;
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    if (value < 1024 || value > 65535)
        return false;
    *port = static_cast<uint16_t>(value);
    return true;
}
