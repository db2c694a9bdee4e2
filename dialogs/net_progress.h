// The progress windows of a network file transfer: IDD_SEND_PROGRESS ("データ送信中") while
// the host sends a map or saved game, IDD_RECEIVE_PROGRESS ("データ受信中") while a guest
// receives it. The main frame creates both hidden when it is created; the
// first step of a transfer sets the bar's range to the block count, raises
// the window topmost and shows it, every later step advances the bar by one,
// and the end of the transfer hides it again.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

HWND CreateSendProgressDialog(HWND owner);
HWND CreateReceiveProgressDialog(HWND owner);
// Both hidden progress dialogs, each made once.
void CreateTransferProgressDialogs(HWND owner);
void DestroyNetProgressDialogs();
HWND GetSendProgressDialog();
HWND GetReceiveProgressDialog();

void StepSendProgress(unsigned index, unsigned count);
void StepReceiveProgress(unsigned index, unsigned count);
void HideSendProgress();
void HideReceiveProgress();
