// Music and sounds the rules start and stop. The frame's port plays them; the
// defaults are silent.
#pragma once

class GameSoundPort {
public:
    virtual ~GameSoundPort();

    virtual void StopMusic() {}
    virtual void PlayNationMusic() {}
    virtual void ResumeMusic() {}
    virtual void PlayResultSound(int won) {}
    virtual void StartResultMusic() {}
    // The selected party's move sound on or off.
    virtual void SetMoveSound(unsigned party, int on) {}
};

// The installed sound port (never null: a silent default).
GameSoundPort* GameSound();
// Installs a sound port and returns the previous one; null reinstates the
// default.
GameSoundPort* SetGameSound(GameSoundPort* port);
