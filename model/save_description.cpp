// The saved game's description line.
#include "model/save_description.h"

#include <cstdio>

#include "model/bounded_text.h"

// Fetches the five label and colour texts through the strings callback, formats them with the
// clock reading and turn into a local line, and has CopyTextBounded put that line into the
// caller's buffer.
size_t FormatSaveDescriptionText(char* buffer, size_t size, const SaveDescriptionTime& time,
                                 int turn, int nation, SaveDescriptionStrings strings)
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    // Nations 1 to 4 become offsets 0 to 3, so nation 3 loads string 22808 + 2 = 22810.
    const int colour = (nation >= 1 && nation <= 4) ? nation - 1 : 0;
    char nationName[kSaveDescriptionLabelBytes] = {};
    char nationLabel[kSaveDescriptionLabelBytes] = {};
    char turnLabel[kSaveDescriptionLabelBytes] = {};
    char timeLabel[kSaveDescriptionLabelBytes] = {};
    char dateLabel[kSaveDescriptionLabelBytes] = {};
    // Without a string source the zeroed arrays stay empty texts, and the numbers are still
    // written.
    if (strings) {
        strings(kStringFirstNationColourName + colour, nationName, sizeof nationName);
        strings(kStringSaveNationLabel, nationLabel, sizeof nationLabel);
        strings(kStringSaveTurnLabel, turnLabel, sizeof turnLabel);
        strings(kStringSaveTimeLabel, timeLabel, sizeof timeLabel);
        strings(kStringSaveDateLabel, dateLabel, sizeof dateLabel);
    }
    // Each of the first three lines ends with a space before its line feed.
    char line[5 * kSaveDescriptionLabelBytes + 128];
    // Month and day are padded with spaces, the clock with zeros.
    std::snprintf(line, sizeof line, "%s : %4d/%2d/%2d %c%s : %02d:%02d:%02d %c%s : %d %c%s : %s",
                  dateLabel, time.year, time.month, time.day, '\n', timeLabel, time.hour,
                  time.minute, time.second, '\n', turnLabel, turn, '\n', nationLabel, nationName);
    return CopyTextBounded(buffer, size, line);
}
