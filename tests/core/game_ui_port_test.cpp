// The game UI ports: one port of a concern installed on its own, one port of
// every concern installed into all by SetGameUi, and the harmless defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/game_ui_port.h"

namespace {

// Installs stack-allocated fake ports through the setters, calls them through the per-concern
// getters, and checks both the recorded calls and the pointers the getters return. The installed
// ports are shared global state, and each setter hands back the port it replaced. Every test
// therefore keeps that pointer and reinstalls it at the end, before its local fake goes out of
// scope.
struct SoundOnly : GameSoundPort {
    std::vector<std::string> calls;
    void StopMusic() override { calls.push_back("stop"); }
    void PlayResultSound(int won) override { calls.push_back("result" + std::to_string(won)); }
};

// Overrides only a few calls; the rest fall through to the defaults inherited from GameUiPort,
// which the PostNextTurn check relies on.
struct Everything : GameUiPort {
    std::vector<std::string> calls;
    void StopMusic() override { calls.push_back("stop"); }
    void RedrawMapView() override { calls.push_back("redraw"); }
    void StartNextTurn() override { calls.push_back("1135"); }
    int SelectGameFileToOpen() override { return 1; }
    int ShowSurrender(int, unsigned, unsigned) override { return 1; }
};

TEST(GameUiPorts, APortOfOneConcernServesOnlyThatConcern)
{
    SoundOnly sound;
    GameSoundPort* previous = SetGameSound(&sound);
    EXPECT_EQ(GameSound(), &sound);
    GameSound()->StopMusic();
    GameSound()->PlayResultSound(1);
    // Comparing the whole vector also fixes the order and rules out extra calls; "result1" is the
    // prefix plus the argument 1.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"stop", "result1"}));
    EXPECT_NE(static_cast<void*>(GameMapView()), static_cast<void*>(&sound));
    EXPECT_EQ(SetGameSound(previous), &sound);
    EXPECT_EQ(GameSound(), previous);
}

TEST(GameUiPorts, SetGameUiInstallsOnePortIntoEveryConcern)
{
    Everything port;
    GameUiPort* previous = SetGameUi(&port);
    // In these five checks &port converts to each getter's own port type before the comparison.
    EXPECT_EQ(GameNotices(), &port);
    EXPECT_EQ(GameFiles(), &port);
    EXPECT_EQ(GameMapView(), &port);
    EXPECT_EQ(GameSound(), &port);
    EXPECT_EQ(GameWindows(), &port);
    GameSound()->StopMusic();
    GameMapView()->RedrawMapView();
    GameWindows()->StartNextTurn();
    // Without a message queue of its own, a posted turn step is handed on.
    GameWindows()->PostNextTurn();
    // The second "1135" comes from PostNextTurn, which is not overridden here and whose default
    // ends up in StartNextTurn.
    EXPECT_EQ(port.calls, (std::vector<std::string>{"stop", "redraw", "1135", "1135"}));
    EXPECT_EQ(GameFiles()->SelectGameFileToOpen(), 1);
    EXPECT_EQ(GameNotices()->ShowSurrender(kOwnerMainWindow, 1, 2), 1);

    // A port of one concern over it, then taken away again.
    SoundOnly sound;
    GameSoundPort* under = SetGameSound(&sound);
    EXPECT_EQ(under, &port);
    EXPECT_EQ(GameMapView(), &port);
    // Only the sound port was replaced, so this alone makes port serve every concern again.
    SetGameSound(under);

    EXPECT_EQ(SetGameUi(previous), &port);
    EXPECT_NE(static_cast<void*>(GameSound()), static_cast<void*>(&port));
}

TEST(GameUiPorts, TheDefaultsAnswerAsAMachineWithoutWindows)
{
    // Null selects the built-in defaults; the getters still return usable ports.
    GameUiPort* previous = SetGameUi(nullptr);
    // The default answer follows the button set: Yes for yes/no, OK for OK/cancel.
    EXPECT_EQ(GameNotices()->ShowMessageBox("t", "c", kMbYesNo, kOwnerNone), kIdYes);
    EXPECT_EQ(GameNotices()->ShowMessageBox("t", "c", kMbOkCancel, kOwnerNone), kIdOk);
    EXPECT_EQ(GameNotices()->ShowSurrender(kOwnerMainWindow, 1, 2), 0) << "the computer refuses";
    EXPECT_EQ(GameNotices()->ChooseCarrier(3), 255u);
    // Starts non-empty, so the empty result below proves the default wrote a terminator.
    char text[8] = "string";
    EXPECT_EQ(GameNotices()->LoadStringInto(5, text, sizeof text), text);
    EXPECT_STREQ(text, "") << "a machine without windows has no strings";
    EXPECT_EQ(GameFiles()->SelectGameFileToOpen(), 0);
    EXPECT_STREQ(GameFiles()->GetSelectedFilePath(), "");
    char line[4] = "xyz";
    GameFiles()->FormatSaveDescription(line, sizeof line);
    EXPECT_STREQ(line, "");
    int x = 7, y = 7;
    EXPECT_EQ(GameMapView()->GetMapCursorHex(&x, &y), 0);
    EXPECT_TRUE(GameWindows()->IsAppActive());
    EXPECT_TRUE(GameWindows()->PumpPendingMessages());
    SetGameUi(previous);
}

} // namespace
