// The network side of the conditions form (template 106): the players take
// turns to choose their nations, the host first, then the used slots in slot
// order. Each turn ends with the form's start button: the host sends the
// game conditions with its own choice (message 7), a guest sends its choice
// to the host (message 8). Once everybody has chosen, the host settles the
// nations nobody took, presses "戦場へ" and sends the final settings
// (message 9); every machine then ends the form and the main frame starts
// the game (UM_START_NET_GAME).
//
// The tables are written by net/net_conditions.h; this file keeps the form's
// status line, its rows and its start button in step with the exchange.
#pragma once

#include <windows.h>

#include <cstdint>

struct NetGameOptions;
struct NetGameSettings;

// The form has opened (its start button disabled): the set-up starts afresh,
// the status line tells whose turn it is and the controls are left as the
// set-up wants them (DisableNetBattleStart).
void OnNetConditionsOpened(HWND dialog);
// The status line of whose turn it is at opening: the host is asked to
// choose, a guest told that the host is choosing.
void ShowNetSetupTurn(HWND dialog);
// The game conditions from the form: fog (IDC_FOG_OF_WAR), turn limit (IDC_TURN_LIMIT), party
// limit (IDC_PARTY_LIMIT), victory labels (IDC_VICTORY_LABELS) on parties (IDC_LABELS_ON_PARTIES)
// or buildings, then each nation from the tables (BuildNetNationTable).
void ReadNetGameOptions(HWND dialog, NetGameOptions* options);
// Host: its own choice and the conditions as message 7 (the choosing slot
// moves on). 0 when this machine holds no nation or the message could not go.
int SendNetGameSettings(HWND dialog);
// Guest: its own choice to the host (message 8). 0 as above.
int SendNetNationSetup(HWND dialog);

// Message 7 on a guest and message 8 on the host (notification handlers).
// Nothing happens while no network conditions form is open.
void OnNetNationSetupGuest(uint32_t choosingSlot, const NetGameSettings* settings);
void OnNetNationSetupHost(uint32_t choosingSlot, const NetGameSettings* settings);
// Row (0-3) of a participating nation made available in the network manner:
// a nation a player chose is locked (its alliances stay open to the host); a
// nation nobody chose may go to the computer or stay out.
void RefreshNetNationPanel(HWND dialog, int row, int chosen);

// Message IDM_TOOL_WINDOW on the host: everybody has chosen; the start button is
// enabled.
void OnNetSetupDone(HWND dialog);
void ClearNetSetupDone();
int IsNetSetupDone();
// Message 2031 (a guest's turn): its start button enabled.
void EnableNetBattleStart(HWND dialog);
// At opening: a guest's form and start button disabled, the host's button
// enabled.
void DisableNetBattleStart(HWND dialog);
// The start button after the form's checks passed and the tables were
// written: a turn's choice sent, or on the host with everybody chosen the
// game started.
void OnNetBattleStartButton(HWND dialog);
// Message 9 on a guest: the tables from the settings, the form ended with
// 1, the game started. The value (the host's clock) is not used.
void OnNetGameSettings(const NetGameSettings* settings, uint32_t value);

// The window that receives UM_START_NET_GAME (null: the main frame).
void SetNetConditionsFrame(HWND frame);
// The set-up sequence's last step: the network conditions form.
int RunNetConditionsStep(HWND owner, int host);
// Installs the notification handlers of messages 7, 8 and 9 and the set-up
// sequence's last step.
void InstallNetConditionsHooks();
