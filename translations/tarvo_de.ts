<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Adding</name>
    <message>
        <source>Warning:
This is NOT a PROGRAM (*.EXE or *.COM or *.BAT)                                   .

Remember:
NEVER use SHORTCUT (*.LNK)

Always use Programs (*.EXE or *.COM or *.BAT)
or registered documents.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This path is too long for an entry:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Start File cannot keep a path with a line break:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutoRunTrust</name>
    <message>
        <source>%1 entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not marked as trusted (executable for its owner), as a file that was downloaded, unpacked or copied in is not.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It belongs to another user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other users can change it, or the folder it lies in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its owner and permissions cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Start File
%1
is marked AutoRun: it would start %2 now, but it is not a file you trust.
%3

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It can be started this time only; it cannot be trusted where it lies.

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start its entries?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always trust this file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: the Start File %1 is marked AutoRun but is not trusted, so its %2 were not started. %3
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: to trust it, mark it executable: chmod u+x %1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: to trust it, copy it into a folder of your own and mark the copy executable (chmod u+x)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: to start its entries anyway: tarvo --run %1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Start File
%1
cannot be marked as trusted.

%2
Its entries are started this time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AutoRun</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>option &apos;--run&apos; needs a Start File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos; after &apos;--run FILE&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: tarvo [START-FILE]
       tarvo --run START-FILE
Start a set of programs together from a Start File (*.STR).

  START-FILE          open this Start File in the window
      --run FILE      start the checked entries of FILE in list order without a window, then end
  -h, --help          show this help and end
      --version       show the version and end
      --              end of options: the next argument is the Start File, even if it starts with &apos;-&apos;

Exit status: 0 when all went well, 1 when a Start File could not be read or a start failed,
2 for a mistake on the command line.
File &gt; Start at login starts the open Start File with --run when you log in.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;tarvo --help&apos; for more information.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: cannot read the Start File &quot;%1&quot;. %2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: cannot open the Start File %1: %2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: to start its checked entries without a window: tarvo --run %1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: no window can be shown; the checked entries of %1 are started without one
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exception Qel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>The dialog resource %1 is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt; </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AutoRun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applications:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start from folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Programs List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start as:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>cannot open display: DISPLAY is not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot open display %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot open Wayland display %1: the Qt Wayland platform plugin is not installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot open Wayland display %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EntryOptions</name>
    <message>
        <source> seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no wait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait before starting:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait for its window before the next entry, at most:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip if it is already running</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileAccess</name>
    <message>
        <source>It is too large (more than %1 MB).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>Names that are not UTF-8 text:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
More than one file in this folder has a name that reads this way.
Rename one of them, or drop the file on the launcher instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
This file does not exist.
Create the file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not executable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no application for this type of file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing opens this kind of address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the command line cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not enough memory to start it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its application needs a terminal, and none was found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it could not be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: cannot start &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot start
%1

%2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This entry could not be started:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These entries could not be started:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting %1 of %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting before the start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for its window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skipped, already running: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: skipped &quot;%1&quot;: already running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Not started, already running:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: waiting %1 s before the start
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tarvo: waiting at most %1 s for its window
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainDialog</name>
    <message>
        <source>INSTALLATION:
1) Select your preferred applications with ADD Button (or Drag&amp;Drop from Explorer),
	manually add parameters, if any.
	NOTE:
	always use PROGRAMS (*.EXE or *.COM) -- NEVER use SHORTCUT (*.LNK)
2) Save your choiches.
3) Click Exit button.
4) Double click the file just created.
5) Click &apos;Start all&apos; button.

USE:
Double click your saved file, then click &apos;Start all&apos; button.

Warning:
Some applications (like Netscape) don&apos;t allow &apos;Start as: Minimized&apos;

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimized and Maximized apply to programs that open X11 windows; a program with a native Wayland window opens it as the program chooses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimized and Maximized cannot be applied on this desktop; programs open their windows as they choose.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No text editor was found: no application opens plain text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text editor could not be started: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open the read-me file
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReadMe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File as been changed. Save file before closing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Open...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save as...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit	Alt+F4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uncheck all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry options...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReadMe...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartAtLogin</name>
    <message>
        <source>Cannot write the login entry
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot remove the login entry
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starts the checked entries of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder cannot be made: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A login entry can only name files whose names are UTF-8 text, and the path of this program is not. Save the list under another name (Save as) to start it at login.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A login entry can only name files whose names are UTF-8 text, and the path of this Start File is not. Save the list under another name (Save as) to start it at login.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It cannot be removed: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartFile</name>
    <message>
        <source>Start File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open the Start File
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Start File %1 was changed by another program since it was opened. Overwrite it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save the Start File
%1

%2
The file on disk was not changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Start File
%1
was saved, but it cannot be marked as trusted for AutoRun.

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Start File
%1
was saved, but it cannot be unmarked as trusted.

%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartProgress</name>
    <message>
        <source>Starting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 s left</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
