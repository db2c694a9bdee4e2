// The description line stored in a saved game (bytes 16-527 of the game
// file): the date and time of the save, the turn and the nation whose turn it
// is, one per line, labels and colour names from the program's strings.
//
//   "日　付 : 2024/ 3/ 9 \n時　間 : 07:05:09 \nターン : 7 \n担当国 : Red"
//
// The line is made here from a clock reading and a string source, so that the
// rule is the same in the program (local clock, string table) and in tests.
#pragma once

#include <cstddef>

// Strings of the description: the four labels and the colour names of
// nations 1-4 (22808 + nation - 1).
enum : int {
    kStringSaveDateLabel = 22804,
    kStringSaveTimeLabel = 22805,
    kStringSaveTurnLabel = 22806,
    kStringSaveNationLabel = 22807,
    kStringFirstNationColourName = 22808,
};

// A clock reading: year (four digits), month 1-12, day, hours, minutes,
// seconds.
struct SaveDescriptionTime {
    int year, month, day;
    int hour, minute, second;
};

// Puts string stringId into buffer (size bytes, always terminated; empty when
// there is no such string).
using SaveDescriptionStrings = void (*)(int stringId, char* buffer, size_t size);

// Bytes of each loaded label or colour name with its NUL (the program's
// strings take at most 7); a longer string is cut at a character boundary.
constexpr size_t kSaveDescriptionLabelBytes = 9;

// Writes the description of a game at turn `turn` whose current nation is
// `nation` (1-4; any other value counts as 1) into buffer (size bytes,
// always terminated, cut at a character boundary when too small). Returns
// the length written.
size_t FormatSaveDescriptionText(char* buffer, size_t size, const SaveDescriptionTime& time,
                                 int turn, int nation, SaveDescriptionStrings strings);
