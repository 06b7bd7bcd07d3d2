// Placeholder bodies; the list editing work replaces them.
#include "dialog/tarvo_dialog.h"

void tarvoTDLGClient::ShowSelectedEntry() {}
void tarvoTDLGClient::SetSelectedChecked(bool) {}
void tarvoTDLGClient::LbnSelChange() {}
void tarvoTDLGClient::EnCommandChange() {}
void tarvoTDLGClient::EnFolderChange() {}
void tarvoTDLGClient::CbnShowModeChange() {}
void tarvoTDLGClient::CmRemove() {}
void tarvoTDLGClient::CmMoveUp() {}
void tarvoTDLGClient::CmMoveDown() {}
void tarvoTDLGClient::CmCheckAll() {}
void tarvoTDLGClient::CmUncheckAll() {}
void tarvoTDLGClient::EvLButtonDown(uint, TPoint&) { DefaultProcessing(); }
