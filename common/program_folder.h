// The program folder: where the program file lives, with a trailing path
// separator. The Win32 program sets it from its module path at start-up; the
// native tools and tests set it to a folder of their choosing. Files the game
// keeps beside the program ("kvwin.ini", "THINKCMD.PRM", "map002.ktm", the
// temporary maps) are found through it.
#pragma once

#include <cstddef>

const char* GetProgramDir();
// Copies the folder (cut to 259 characters) and adds a separator when missing.
void SetProgramFolder(const char* folder);
// folder + name into out (size bytes, always terminated). Returns false when
// the result had to be cut.
bool MakeProgramFilePath(char* out, size_t size, const char* name);
