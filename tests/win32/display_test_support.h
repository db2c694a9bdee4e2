// Pieces the display tests share: a game UI port that keeps every box
// instead of showing it, and paths into the source tree.
#pragma once

#include <string>
#include <vector>

#include "model/game_ui_port.h"

namespace display_test {

// Boxes as "caption|text" and warnings as "string id|subject".
class RecordingUi : public GameUiPort {
public:
    int ShowMessageBox(const char* text, const char* caption, unsigned, int) override
    {
        boxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
        return kIdOk;
    }
    int WarningMessageBox(int stringId, const char*, const char* subject) override
    {
        boxes.push_back(std::to_string(stringId) + "|" + (subject ? subject : ""));
        return kIdOk;
    }
    std::vector<std::string> boxes;
};

// A file of the source tree.
inline std::string SourcePath(const char* relative)
{
    return std::string(KORVAN_SOURCE_DIR) + "/" + relative;
}

} // namespace display_test
