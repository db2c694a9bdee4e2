// Replacing a file by a complete new version: the saves write their whole
// image to a temporary file in the target's folder and then swap it in, so an
// interrupted save never destroys the previous file and a longer old file
// never keeps its tail. The Win32 and POSIX bodies live in the twin files.
#pragma once

// Moves temp over target (target may exist; it is replaced). Returns true on
// success; on failure both files are left as they were.
bool ReplaceFileAtomically(const char* temp, const char* target);
// Whether anything (a file, a folder, a link) has the name; unlike opening
// it, this needs no right to read it. Only a name the system reports as not
// found is absent: when it cannot tell, the name counts as taken, so that a
// failed save never removes a file it did not make.
bool PathExists(const char* path);
