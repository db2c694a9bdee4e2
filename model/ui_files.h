// Saves and file choice: the save flow, the file dialogs and the path they
// chose, and the description line a saved game carries. The frame's port runs
// the real dialogs; tests and the headless runner keep a path of their own.
#pragma once

class GameFilesPort {
public:
    virtual ~GameFilesPort();

    // The description line stored in a saved game (date, time, turn and
    // acting nation, from the program's strings). Writes at most size bytes,
    // always terminated. The default writes an empty line.
    virtual void FormatSaveDescription(char* buffer, unsigned size);
    // The save flow (command 2009 asks before closing): 0 when cancelled.
    virtual int SaveGameCommand(int command) { return 1; }
    // File dialogs of a kind: 1 when a file was chosen (then the selected path
    // holds it). The selected-path store is shared with the file dialogs.
    virtual int SelectGameFileToOpen() { return 0; }
    virtual int SelectMapFileToOpen() { return 0; }
    virtual void SetSelectedFilePath(const char* path) {}
    virtual const char* GetSelectedFilePath() { return ""; }
};

// The installed file port (never null: a default that chooses nothing).
GameFilesPort* GameFiles();
// Installs a file port and returns the previous one; null reinstates the
// default.
GameFilesPort* SetGameFiles(GameFilesPort* port);
