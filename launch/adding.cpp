// Placeholder bodies; the adding work replaces them.
#include "dialog/tarvo_dialog.h"

void tarvoTDLGClient::CmAdd() {}
void tarvoTDLGClient::EvDropFiles(HDROP) {}
void tarvoTDLGClient::WarnIfNotProgram() {}
