// Keeping a window within its screen. Internal to platform/.
#pragma once

class QWidget;

// Reduces the font of `client` (a dialog whose layout follows its font) step by step until `window`, the top-level
// window that holds it, fits in the free area of its screen with the desktop's frame around it.
void FitToScreen(QWidget* window, QWidget* client);
