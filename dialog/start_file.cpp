// Placeholder bodies; the Start File work replaces them.
#include "dialog/tarvo_dialog.h"

void tarvoTDLGClient::LoadStartFile(const std::string&) {}
void tarvoTDLGClient::SaveStartFile(const std::string&) {}
void tarvoTDLGClient::CmFileOpen() {}
void tarvoTDLGClient::CmFileSaveAs() {}
