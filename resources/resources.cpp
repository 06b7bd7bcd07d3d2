// Dialog 2000, menu 100, icon 1001 and the hand cursor "CUR_MANO". The texts are translated where they are shown,
// in the contexts "Dialog" and "Menu".
#include "platform/base/translation.h"
#include "platform/window/resource.h"

namespace {

using enum TControlClass;

// The four numbers after each text are x, y, width and height. The combo box's height of 52
// follows the Win32 convention of counting its opened list, so it reaches 149 + 52 = 201, past the
// check box that starts at 172. Labels and the group box share id -1 and cannot be told apart by
// it; kDialog2000Access names a label by its exact text instead, so a label or id changed here
// must be changed there too.
constexpr TControlTemplate kDialog2000Controls[] = {
    {DefPushButton, 1, TARVO_TRANSLATE_NOOP("Dialog", "Start all"), 256, 189, 38, 19, WS_TABSTOP},
    {PushButton, 2, TARVO_TRANSLATE_NOOP("Dialog", "Exit"), 256, 211, 38, 14, WS_TABSTOP},
    {Edit, 109, "", 12, 19, 293, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {Edit, 111, "", 13, 44, 292, 12, WS_BORDER | WS_TABSTOP},
    {ListBox, 102, "", 13, 66, 230, 167,
     WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS},
    {PushButton, 104, TARVO_TRANSLATE_NOOP("Dialog", "Add..."), 256, 71, 38, 14, WS_TABSTOP},
    {PushButton, 105, TARVO_TRANSLATE_NOOP("Dialog", "Remove"), 256, 88, 38, 14, WS_TABSTOP},
    {PushButton, 107, TARVO_TRANSLATE_NOOP("Dialog", "< "), 256, 123, 16, 14, WS_TABSTOP},
    {PushButton, 108, TARVO_TRANSLATE_NOOP("Dialog", ">"), 273, 123, 16, 14, WS_TABSTOP},
    {ComboBox, 106, "", 254, 149, 48, 52, CBS_DROPDOWNLIST | WS_TABSTOP},
    {AutoCheckBox, 113, TARVO_TRANSLATE_NOOP("Dialog", "AutoRun"), 257, 172, 37, 12, BS_LEFTTEXT | WS_TABSTOP},
    {Static, -1, TARVO_TRANSLATE_NOOP("Dialog", "Applications:"), 14, 9, 45, 8, SS_LEFT},
    {Static, -1, TARVO_TRANSLATE_NOOP("Dialog", "Start from folder:"), 15, 35, 60, 8, SS_LEFT},
    {GroupBox, -1, TARVO_TRANSLATE_NOOP("Dialog", "Programs List"), 250, 61, 56, 106, 0},
    {Static, -1, TARVO_TRANSLATE_NOOP("Dialog", "Start as:"), 266, 140, 36, 8, SS_RIGHT},
    {PushButton, 103, TARVO_TRANSLATE_NOOP("Dialog", "Start"), 256, 108, 33, 14, WS_TABSTOP},
};

// The fields and the combo box are named by the labels beside them; the list and the move buttons, whose texts read
// as "less than" and "greater than", by names of their own.
constexpr TControlAccessTemplate kDialog2000Access[] = {
    {109, "Applications:"},
    {111, "Start from folder:"},
    {106, "Start as:"},
    {102, nullptr, TARVO_TRANSLATE_NOOP("Dialog", "Programs List")},
    {107, nullptr, TARVO_TRANSLATE_NOOP("Dialog", "Move up"), TARVO_TRANSLATE_NOOP("Dialog", "Move entry up")},
    {108, nullptr, TARVO_TRANSLATE_NOOP("Dialog", "Move down"), TARVO_TRANSLATE_NOOP("Dialog", "Move entry down")},
};

// The controls have to fit in 317 by 239: the lowest, the list box, ends at 66 + 167 = 233, and
// the rightmost, the group box, at 250 + 56 = 306.
constexpr TDialogTemplate kDialogs[] = {
    {2000, "QelZentrolo", "Dialog Client", "MS Sans Serif", 8, 12, 31, 317, 239, 100, kDialog2000Controls,
     kDialog2000Access},
};

// Entries with a null text and id 0 stand between the commands as separators. The part of a text
// after the tab names its shortcut.
constexpr TMenuItemTemplate kFileMenu[] = {
    {TARVO_TRANSLATE_NOOP("Menu", "&Open..."), 24332, false, {}},       {nullptr, 0, false, {}},
    {TARVO_TRANSLATE_NOOP("Menu", "&Save as..."), 24333, true, {}},     {nullptr, 0, false, {}},
    {TARVO_TRANSLATE_NOOP("Menu", "Start at login"), 24350, false, {}}, {nullptr, 0, false, {}},
    {TARVO_TRANSLATE_NOOP("Menu", "E&xit\tAlt+F4"), 24310, false, {}},
};

// 102 and 103 are also control ids in dialog 2000 (the list box and the Start button), so the
// number alone does not tell a menu item from a control.
constexpr TMenuItemTemplate kListMenu[] = {
    {TARVO_TRANSLATE_NOOP("Menu", "Check all"), 101, false, {}},
    {TARVO_TRANSLATE_NOOP("Menu", "Uncheck all"), 102, false, {}},
    {TARVO_TRANSLATE_NOOP("Menu", "Start selected"), 103, false, {}},
    {nullptr, 0, false, {}},
    {TARVO_TRANSLATE_NOOP("Menu", "Entry options..."), 24351, false, {}},
};

constexpr TMenuItemTemplate kHelpMenu[] = {
    {TARVO_TRANSLATE_NOOP("Menu", "Basic Help"), 2012, false, {}},
    {TARVO_TRANSLATE_NOOP("Menu", "ReadMe..."), 2013, false, {}},
};

// The top entries only open their submenus and so carry id 0; the commands have their ids in the
// arrays above.
constexpr TMenuItemTemplate kMenu100Items[] = {
    {TARVO_TRANSLATE_NOOP("Menu", "&File"), 0, false, kFileMenu},
    {TARVO_TRANSLATE_NOOP("Menu", "List"), 0, false, kListMenu},
    {TARVO_TRANSLATE_NOOP("Menu", "&Help"), 0, false, kHelpMenu},
};

constexpr TMenuTemplate kMenus[] = {{100, kMenu100Items}};

// The window's icon; the desktop's launchers show the larger one installed with the desktop entry.
constexpr TIconTemplate kIcons[] = {{1001, ":/tarvo/tarvo-48.png"}};

// Looked up by name, where the other resources have numbers.
constexpr TCursorTemplate kCursors[] = {{"CUR_MANO", TCursorShape::PointingHand}};

// A further dialog, menu, icon or cursor goes into its table above and is then part of the set
// without a change here.
constexpr TResourceSet kResources{kDialogs, kMenus, kIcons, kCursors};

}  // namespace

// The set is a compile-time constant with static storage, so the reference stays valid for the
// whole run and may be used even while other globals are being initialised.
const TResourceSet& ModuleResources() { return kResources; }
