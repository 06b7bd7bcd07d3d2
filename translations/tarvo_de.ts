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
        <translation>Warnung:
Dies ist KEIN PROGRAMM (*.EXE, *.COM oder *.BAT).

Denken Sie daran:
NIEMALS VERKNÜPFUNGEN (*.LNK) verwenden

Immer Programme (*.EXE, *.COM oder *.BAT)
oder registrierte Dokumente verwenden.
</translation>
    </message>
    <message>
        <source>This path is too long for an entry:
%1</source>
        <translation>Dieser Pfad ist zu lang für einen Eintrag:
%1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>A Start File cannot keep a path with a line break:
%1</source>
        <translation>Eine Startdatei kann keinen Pfad mit Zeilenumbruch aufnehmen:
%1</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
</context>
<context>
    <name>AutoRunTrust</name>
    <message>
        <source>%1 entries</source>
        <translation>%1 Einträge</translation>
    </message>
    <message>
        <source>tarvo: to start its entries anyway: tarvo --run %1
</source>
        <translation>tarvo: Um ihre Einträge trotzdem zu starten: tarvo --run %1
</translation>
    </message>
    <message>
        <source>AutoRun</source>
        <translation>AutoRun</translation>
    </message>
    <message>
        <source>1 entry</source>
        <translation>1 Eintrag</translation>
    </message>
    <message>
        <source>The Start File
%1
is marked AutoRun: it would start %2 now, but it is not a file you trust.
%3

Start its entries?</source>
        <translation>Die Startdatei
%1
ist als AutoRun markiert: Sie würde jetzt %2 starten, ist aber keine Datei, der Sie vertrauen.
%3

Ihre Einträge starten?</translation>
    </message>
    <message>
        <source>You have not said that you trust it as it is here: a file that was downloaded, unpacked, copied or moved here is not trusted, whatever its permissions.</source>
        <translation>Sie haben nicht gesagt, dass Sie ihr so, wie sie hier liegt, vertrauen: Einer Datei, die heruntergeladen, entpackt, hierher kopiert oder verschoben wurde, wird nicht vertraut, welche Zugriffsrechte sie auch hat.</translation>
    </message>
    <message>
        <source>It was changed since you said that you trust it.</source>
        <translation>Sie wurde geändert, seit Sie gesagt haben, dass Sie ihr vertrauen.</translation>
    </message>
    <message>
        <source>Your trust record %1 cannot be used, so it trusts no file: %2 Remove or repair it to trust files again.</source>
        <translation>Ihr Vertrauensverzeichnis %1 ist nicht verwendbar, daher wird keiner Datei vertraut: %2 Entfernen oder reparieren Sie es, um Dateien wieder zu vertrauen.</translation>
    </message>
    <message>
        <source>Its full path cannot be found.</source>
        <translation>Ihr vollständiger Pfad lässt sich nicht ermitteln.</translation>
    </message>
    <message>
        <source>&amp;Start all</source>
        <translation>Alle &amp;starten</translation>
    </message>
    <message>
        <source>&amp;Always trust this file</source>
        <translation>Dieser Datei &amp;immer vertrauen</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t start</source>
        <translation>&amp;Nicht starten</translation>
    </message>
    <message>
        <source>tarvo: the Start File %1 is marked AutoRun but is not trusted, so its %2 entries were not started. %3
</source>
        <translation>tarvo: Die Startdatei %1 ist als AutoRun markiert, ihr wird aber nicht vertraut; daher wurden ihre %2 Einträge nicht gestartet. %3
</translation>
    </message>
    <message>
        <source>tarvo: the Start File %1 is marked AutoRun but is not trusted, so its entry was not started. %2
</source>
        <translation>tarvo: Die Startdatei %1 ist als AutoRun markiert, ihr wird aber nicht vertraut; daher wurde ihr Eintrag nicht gestartet. %2
</translation>
    </message>
    <message>
        <source>tarvo: to trust it as it is now: tarvo --trust %1
</source>
        <translation>tarvo: Um ihr so, wie sie jetzt ist, zu vertrauen: tarvo --trust %1
</translation>
    </message>
    <message>
        <source>The Start File
%1
cannot be recorded as trusted.

%2
Its entries are started this time.</source>
        <translation>Die Startdatei
%1
kann nicht als vertrauenswürdig eingetragen werden.

%2
Ihre Einträge werden dieses Mal gestartet.</translation>
    </message>
</context>
<context>
    <name>CheckList</name>
    <message>
        <source>Start as: %1</source>
        <translation>Starten als: %1</translation>
    </message>
    <message>
        <source>Start from folder: %1, start as: %2</source>
        <translation>Startordner: %1, starten als: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>Try &apos;tarvo --help&apos; for more information.
</source>
        <translation>„tarvo --help“ gibt weitere Auskunft.
</translation>
    </message>
    <message>
        <source>tarvo: cannot read the Start File &quot;%1&quot;. %2
</source>
        <translation>tarvo: Die Startdatei „%1“ kann nicht gelesen werden. %2
</translation>
    </message>
    <message>
        <source>tarvo: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)
</source>
        <translation>tarvo: keine Anzeige, auf der das Fenster erscheinen kann (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)
</translation>
    </message>
    <message>
        <source>tarvo: cannot open the Start File %1: %2
</source>
        <translation>tarvo: Die Startdatei %1 kann nicht geöffnet werden: %2
</translation>
    </message>
    <message>
        <source>tarvo: to start its checked entries without a window: tarvo --run %1
</source>
        <translation>tarvo: Um ihre angekreuzten Einträge ohne Fenster zu starten: tarvo --run %1
</translation>
    </message>
    <message>
        <source>tarvo: no window can be shown; the checked entries of %1 are started without one
</source>
        <translation>tarvo: Es kann kein Fenster gezeigt werden; die angekreuzten Einträge von %1 werden ohne Fenster gestartet
</translation>
    </message>
    <message>
        <source>Exception Qel</source>
        <translation>Ausnahme Qel</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; needs a Start File</source>
        <translation>Die Option „%1“ braucht eine Startdatei</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos; after &apos;%2 FILE&apos;</source>
        <translation>unerwartetes Argument „%1“ nach „%2 DATEI“</translation>
    </message>
    <message>
        <source>tarvo: cannot trust the Start File &quot;%1&quot;. %2
</source>
        <translation>tarvo: Der Startdatei „%1“ kann nicht vertraut werden. %2
</translation>
    </message>
    <message>
        <source>tarvo: trusted %1 as it is now
</source>
        <translation>tarvo: %1 wird vertraut, so wie sie jetzt ist
</translation>
    </message>
    <message>
        <source>option &apos;--run-hex&apos; needs a Start File&apos;s path in hexadecimal</source>
        <translation>Die Option „--run-hex“ braucht den Pfad einer Startdatei in Hexadezimalziffern</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos; after &apos;%2&apos;</source>
        <translation>unerwartetes Argument „%1“ nach „%2“</translation>
    </message>
    <message>
        <source>Usage: tarvo [START-FILE]
       tarvo --run START-FILE
       tarvo --trust START-FILE
Start a set of programs together from a Start File (*.STR).

  START-FILE          open this Start File in the window
      --run FILE      start the checked entries of FILE in list order without a window, then end
      --run-hex HEX   the same for the file whose path has the bytes HEX (hexadecimal digits)
      --trust FILE    trust FILE as it is now: marked AutoRun, it then starts its checked entries when
                      opened, until its content changes or it is moved
  -h, --help          show this help and end
      --version       show the version and end
      --              end of options: the next argument is the Start File, even if it starts with &apos;-&apos;

A Start File marked AutoRun starts its entries by itself only when you trust it: you saved it with AutoRun,
answered &quot;Always trust this file&quot;, or ran --trust on it; any other (downloaded, unpacked, copied, changed
by another program) asks first, or without a display starts nothing and ends with status 1.

Exit status: 0 when all went well, 1 when a Start File could not be read or trusted or a start failed,
2 for a mistake on the command line.
File &gt; Start at login starts the open Start File with --run-hex when you log in.
</source>
        <translation>Aufruf: tarvo [STARTDATEI]
        tarvo --run STARTDATEI
        tarvo --trust STARTDATEI
Startet eine Gruppe von Programmen gemeinsam aus einer Startdatei (*.STR).

  STARTDATEI          diese Startdatei im Fenster öffnen
      --run DATEI     die angekreuzten Einträge von DATEI der Reihe nach ohne Fenster starten, dann beenden
      --run-hex HEX   dasselbe für die Datei, deren Pfad die Bytes HEX hat (Hexadezimalziffern)
      --trust DATEI   DATEI so vertrauen, wie sie jetzt ist: als AutoRun markiert, startet sie dann beim Öffnen
                      ihre angekreuzten Einträge, bis sich ihr Inhalt ändert oder sie verschoben wird
  -h, --help          diese Hilfe zeigen und beenden
      --version       die Version zeigen und beenden
      --              Ende der Optionen: das nächste Argument ist die Startdatei, auch wenn es mit „-“ beginnt

Eine als AutoRun markierte Startdatei startet ihre Einträge nur dann von selbst, wenn Sie ihr vertrauen: Sie haben
sie mit AutoRun gespeichert, „Dieser Datei immer vertrauen“ geantwortet oder --trust auf sie angewandt; jede andere
(heruntergeladen, entpackt, kopiert, von einem anderen Programm geändert) fragt zuerst, oder startet ohne Anzeige
nichts und endet mit dem Status 1.

Rückgabewert: 0, wenn alles gut ging, 1, wenn eine Startdatei nicht gelesen oder ihr nicht vertraut werden konnte
oder ein Start fehlschlug, 2 bei einem Fehler in der Befehlszeile.
Datei &gt; Bei der Anmeldung starten startet die geöffnete Startdatei mit --run-hex, sobald Sie sich anmelden.
</translation>
    </message>
    <message>
        <source>tarvo: cannot load the window part of the program: %1
</source>
        <translation>tarvo: Der Fensterteil des Programms kann nicht geladen werden: %1
</translation>
    </message>
    <message>
        <source>tarvo: %1 is not the window part of this program: %2
</source>
        <translation>tarvo: %1 ist nicht der Fensterteil dieses Programms: %2
</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>The dialog resource %1 is missing.</source>
        <translation>Die Dialogressource %1 fehlt.</translation>
    </message>
    <message>
        <source>Start all</source>
        <translation>Alle starten</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Neu...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>&lt; </source>
        <translation>&lt; </translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>AutoRun</source>
        <translation>AutoRun</translation>
    </message>
    <message>
        <source>Applications:</source>
        <translation>Anwendung:</translation>
    </message>
    <message>
        <source>Start from folder:</source>
        <translation>Startordner:</translation>
    </message>
    <message>
        <source>Programs List</source>
        <translation>Programmliste</translation>
    </message>
    <message>
        <source>Start as:</source>
        <translation>Starten als:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move entry up</source>
        <translation>Eintrag nach oben schieben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Move entry down</source>
        <translation>Eintrag nach unten schieben</translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>cannot open display: DISPLAY is not set</source>
        <translation>Die Anzeige kann nicht geöffnet werden: DISPLAY ist nicht gesetzt</translation>
    </message>
    <message>
        <source>cannot open display %1</source>
        <translation>Die Anzeige %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>cannot open Wayland display %1: the Qt Wayland platform plugin is not installed</source>
        <translation>Die Wayland-Anzeige %1 kann nicht geöffnet werden: Das Wayland-Plattform-Plugin von Qt ist nicht installiert</translation>
    </message>
    <message>
        <source>cannot open Wayland display %1</source>
        <translation>Die Wayland-Anzeige %1 kann nicht geöffnet werden</translation>
    </message>
</context>
<context>
    <name>EntryOptions</name>
    <message>
        <source> seconds</source>
        <translation> Sekunden</translation>
    </message>
    <message>
        <source>no wait</source>
        <translation>nicht warten</translation>
    </message>
    <message>
        <source>Entry options</source>
        <translation>Eintragsoptionen</translation>
    </message>
    <message>
        <source>Wait before starting:</source>
        <translation>Vor dem Start warten:</translation>
    </message>
    <message>
        <source>Wait for its window before the next entry, at most:</source>
        <translation>Vor dem nächsten Eintrag höchstens so lange auf sein Fenster warten:</translation>
    </message>
    <message>
        <source>Skip if it is already running</source>
        <translation>Überspringen, wenn es schon läuft</translation>
    </message>
</context>
<context>
    <name>FileAccess</name>
    <message>
        <source>It is too large (more than %1 MB).</source>
        <translation>Sie ist zu groß (mehr als %1 MB).</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>Es wurde kein Dateiname angegeben.</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation>Das ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Das ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>An earlier save of this file was cut short; its old content is kept in %1. Move that file away to save again.</source>
        <translation>Ein früheres Speichern dieser Datei wurde abgebrochen; ihr alter Inhalt liegt in %1. Verschieben Sie diese Datei, um wieder zu speichern.</translation>
    </message>
    <message>
        <source>%1 The old content is kept in %2.</source>
        <translation>%1 Der alte Inhalt liegt in %2.</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>Names that are not UTF-8 text:</source>
        <translation>Namen, die kein UTF-8-Text sind:</translation>
    </message>
    <message>
        <source>%1
More than one file in this folder has a name that reads this way.
Rename one of them, or drop the file on the launcher instead.</source>
        <translation>%1
In diesem Ordner gibt es mehr als eine Datei, deren Name sich so liest.
Benennen Sie eine davon um, oder ziehen Sie die Datei stattdessen auf den Starter.</translation>
    </message>
    <message>
        <source>%1
This file does not exist.
Create the file?</source>
        <translation>%1
Diese Datei existiert nicht.
Die Datei anlegen?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>started</source>
        <translation>gestartet</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <source>not executable</source>
        <translation>nicht ausführbar</translation>
    </message>
    <message>
        <source>no application for this type of file</source>
        <translation>keine Anwendung für diesen Dateityp</translation>
    </message>
    <message>
        <source>nothing opens this kind of address</source>
        <translation>nichts öffnet diese Art von Adresse</translation>
    </message>
    <message>
        <source>the command line cannot be read</source>
        <translation>die Befehlszeile lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>not enough memory to start it</source>
        <translation>nicht genug Speicher, um es zu starten</translation>
    </message>
    <message>
        <source>its application needs a terminal, and none was found</source>
        <translation>seine Anwendung braucht ein Terminal, und es wurde keines gefunden</translation>
    </message>
    <message>
        <source>it could not be started</source>
        <translation>es konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>tarvo: cannot start &quot;%1&quot;: %2</source>
        <translation>tarvo: „%1“ kann nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>Cannot start
%1

%2.</source>
        <translation>Kann nicht starten:
%1

%2.</translation>
    </message>
    <message>
        <source>This entry could not be started:
</source>
        <translation>Dieser Eintrag konnte nicht gestartet werden:
</translation>
    </message>
    <message>
        <source>These entries could not be started:
</source>
        <translation>Diese Einträge konnten nicht gestartet werden:
</translation>
    </message>
    <message>
        <source>Starting %1 of %2: %3</source>
        <translation>Starte %1 von %2: %3</translation>
    </message>
    <message>
        <source>Waiting before the start</source>
        <translation>Warten vor dem Start</translation>
    </message>
    <message>
        <source>Waiting for its window</source>
        <translation>Warten auf sein Fenster</translation>
    </message>
    <message>
        <source>Skipped, already running: %1</source>
        <translation>Übersprungen, läuft schon: %1</translation>
    </message>
    <message>
        <source>tarvo: skipped &quot;%1&quot;: already running</source>
        <translation>tarvo: „%1“ übersprungen: läuft schon</translation>
    </message>
    <message>
        <source>
Not started, already running:
</source>
        <translation>
Nicht gestartet, da schon laufend:
</translation>
    </message>
    <message>
        <source>tarvo: waiting %1 s before the start
</source>
        <translation>tarvo: warte %1 s vor dem Start
</translation>
    </message>
    <message>
        <source>tarvo: waiting at most %1 s for its window
</source>
        <translation>tarvo: warte höchstens %1 s auf sein Fenster
</translation>
    </message>
    <message>
        <source>too many processes are running for this user</source>
        <translation>für diesen Benutzer laufen zu viele Prozesse</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>zu viele Dateien sind geöffnet</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>tarvo: cannot load GIO: %1
</source>
        <translation>tarvo: GIO kann nicht geladen werden: %1
</translation>
    </message>
    <message>
        <source>tarvo: GIO lacks a call the launcher needs
</source>
        <translation>tarvo: In GIO fehlt ein Aufruf, den der Starter braucht
</translation>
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
        <translation>EINRICHTEN:
1) Wählen Sie Ihre Anwendungen mit der Schaltfläche NEU aus (oder ziehen Sie sie aus dem Explorer herüber),
	ergänzen Sie gegebenenfalls Parameter von Hand.
	HINWEIS:
	verwenden Sie immer PROGRAMME (*.EXE oder *.COM) -- NIEMALS VERKNÜPFUNGEN (*.LNK)
2) Speichern Sie Ihre Auswahl.
3) Klicken Sie auf die Schaltfläche Beenden.
4) Doppelklicken Sie auf die eben erstellte Datei.
5) Klicken Sie auf die Schaltfläche „Alle starten“.

BENUTZUNG:
Doppelklicken Sie auf Ihre gespeicherte Datei und klicken Sie dann auf „Alle starten“.

Warnung:
Manche Anwendungen (wie Netscape) lassen „Starten als: Minimiert“ nicht zu

</translation>
    </message>
    <message>
        <source>Minimized and Maximized apply to programs that open X11 windows; a program with a native Wayland window opens it as the program chooses.</source>
        <translation>Minimiert und Maximiert wirken auf Programme, die X11-Fenster öffnen; ein Programm mit einem eigenen Wayland-Fenster öffnet es so, wie es selbst will.</translation>
    </message>
    <message>
        <source>Minimized and Maximized cannot be applied on this desktop; programs open their windows as they choose.</source>
        <translation>Minimiert und Maximiert lassen sich auf dieser Arbeitsumgebung nicht anwenden; Programme öffnen ihre Fenster so, wie sie selbst wollen.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Minimized</source>
        <translation>Minimiert</translation>
    </message>
    <message>
        <source>Maximized</source>
        <translation>Maximiert</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>No text editor was found: no application opens plain text.</source>
        <translation>Es wurde kein Texteditor gefunden: Keine Anwendung öffnet reinen Text.</translation>
    </message>
    <message>
        <source>The text editor could not be started: %1.</source>
        <translation>Der Texteditor konnte nicht gestartet werden: %1.</translation>
    </message>
    <message>
        <source>Cannot open the read-me file
%1

%2</source>
        <translation>Die Liesmich-Datei kann nicht geöffnet werden:
%1

%2</translation>
    </message>
    <message>
        <source>ReadMe</source>
        <translation>Liesmich</translation>
    </message>
    <message>
        <source>File as been changed. Save file before closing?</source>
        <translation>Die Datei wurde geändert. Vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save as...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>E&amp;xit	Alt+F4</source>
        <translation>&amp;Beenden	Alt+F4</translation>
    </message>
    <message>
        <source>Check all</source>
        <translation>Alle ankreuzen</translation>
    </message>
    <message>
        <source>Uncheck all</source>
        <translation>Alle Kreuze entfernen</translation>
    </message>
    <message>
        <source>Start selected</source>
        <translation>Ausgewählten Eintrag starten</translation>
    </message>
    <message>
        <source>Entry options...</source>
        <translation>Eintragsoptionen...</translation>
    </message>
    <message>
        <source>Basic Help</source>
        <translation>Kurzhilfe</translation>
    </message>
    <message>
        <source>ReadMe...</source>
        <translation>Liesmich...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>RecoveryQuestion</name>
    <message>
        <source>A list that was never saved had changes when the session ended (%1). They were kept.

Restore them as unsaved changes, or discard them?</source>
        <translation>Eine nie gespeicherte Liste hatte Änderungen, als die Sitzung endete (%1). Sie wurden aufbewahrt.

Als ungespeicherte Änderungen wiederherstellen oder verwerfen?</translation>
    </message>
    <message>
        <source>The Start File
%1
had changes that were not saved when the session ended (%2). They were kept.

Restore them as unsaved changes, or discard them?</source>
        <translation>Die Startdatei
%1
hatte ungespeicherte Änderungen, als die Sitzung endete (%2). Sie wurden aufbewahrt.

Als ungespeicherte Änderungen wiederherstellen oder verwerfen?</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Verwerfen</translation>
    </message>
    <message>
        <source>Ask &amp;later</source>
        <translation>&amp;Später fragen</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
</context>
<context>
    <name>SessionEnd</name>
    <message>
        <source>tarvo: cannot save the check marks of %1: %2
</source>
        <translation>tarvo: Die Kreuze von %1 können nicht gespeichert werden: %2
</translation>
    </message>
    <message>
        <source>tarvo: the Start File %1 was changed by another program; its check marks are not saved over it
</source>
        <translation>tarvo: Die Startdatei %1 wurde von einem anderen Programm geändert; ihre Kreuze werden nicht darüber gespeichert
</translation>
    </message>
    <message>
        <source>tarvo: the session ended with unsaved changes to the Start File %1; they are kept in %2 and offered at its next open
</source>
        <translation>tarvo: Die Sitzung endete mit ungespeicherten Änderungen an der Startdatei %1; sie liegen in %2 und werden beim nächsten Öffnen angeboten
</translation>
    </message>
    <message>
        <source>tarvo: the session ended with unsaved changes to a list that was never saved; they are kept in %1 and offered at the next start without a Start File
</source>
        <translation>tarvo: Die Sitzung endete mit ungespeicherten Änderungen an einer nie gespeicherten Liste; sie liegen in %1 und werden beim nächsten Start ohne Startdatei angeboten
</translation>
    </message>
    <message>
        <source>tarvo: the session ended with unsaved changes to the Start File %1, which cannot be kept: %2
</source>
        <translation>tarvo: Die Sitzung endete mit ungespeicherten Änderungen an der Startdatei %1, die nicht aufbewahrt werden können: %2
</translation>
    </message>
    <message>
        <source>tarvo: the session ended with unsaved changes to a list that was never saved, which cannot be kept: %1
</source>
        <translation>tarvo: Die Sitzung endete mit ungespeicherten Änderungen an einer nie gespeicherten Liste, die nicht aufbewahrt werden können: %1
</translation>
    </message>
</context>
<context>
    <name>StartAtLogin</name>
    <message>
        <source>Cannot write the login entry
%1

%2</source>
        <translation>Der Anmeldeeintrag kann nicht geschrieben werden:
%1

%2</translation>
    </message>
    <message>
        <source>Cannot remove the login entry
%1

%2</source>
        <translation>Der Anmeldeeintrag kann nicht entfernt werden:
%1

%2</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Starts the checked entries of %1</source>
        <translation>Startet die angekreuzten Einträge von %1</translation>
    </message>
    <message>
        <source>The folder cannot be made: %1.</source>
        <translation>Der Ordner kann nicht angelegt werden: %1.</translation>
    </message>
    <message>
        <source>A login entry can only name files whose names are UTF-8 text, and the path of this program is not. Save the list under another name (Save as) to start it at login.</source>
        <translation>Ein Anmeldeeintrag kann nur Dateien nennen, deren Namen UTF-8-Text sind, und der Pfad dieses Programms ist es nicht. Speichern Sie die Liste unter einem anderen Namen (Speichern unter), um sie bei der Anmeldung zu starten.</translation>
    </message>
    <message>
        <source>A login entry can only name files whose names are UTF-8 text, and the path of this Start File is not. Save the list under another name (Save as) to start it at login.</source>
        <translation>Ein Anmeldeeintrag kann nur Dateien nennen, deren Namen UTF-8-Text sind, und der Pfad dieser Startdatei ist es nicht. Speichern Sie die Liste unter einem anderen Namen (Speichern unter), um sie bei der Anmeldung zu starten.</translation>
    </message>
    <message>
        <source>It cannot be removed: %1.</source>
        <translation>Er kann nicht entfernt werden: %1.</translation>
    </message>
</context>
<context>
    <name>StartFile</name>
    <message>
        <source>Start File</source>
        <translation>Startdatei</translation>
    </message>
    <message>
        <source>Start Files</source>
        <translation>Startdateien</translation>
    </message>
    <message>
        <source>Cannot open the Start File
%1

%2</source>
        <translation>Die Startdatei kann nicht geöffnet werden:
%1

%2</translation>
    </message>
    <message>
        <source>The Start File %1 was changed by another program since it was opened. Overwrite it?</source>
        <translation>Die Startdatei %1 wurde seit dem Öffnen von einem anderen Programm geändert. Überschreiben?</translation>
    </message>
    <message>
        <source>Cannot save the Start File
%1

%2
The file on disk was not changed.</source>
        <translation>Die Startdatei kann nicht gespeichert werden:
%1

%2
Die Datei auf dem Datenträger blieb unverändert.</translation>
    </message>
    <message>
        <source>The Start File
%1
was saved, but it cannot be recorded as trusted for AutoRun.

%2</source>
        <translation>Die Startdatei
%1
wurde gespeichert, kann aber nicht als vertrauenswürdig für AutoRun eingetragen werden.

%2</translation>
    </message>
    <message>
        <source>The Start File
%1
was saved, but its trust cannot be removed.

%2</source>
        <translation>Die Startdatei
%1
wurde gespeichert, aber das Vertrauen in sie lässt sich nicht zurücknehmen.

%2</translation>
    </message>
</context>
<context>
    <name>StartProgress</name>
    <message>
        <source>Starting</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1: %2 s left</source>
        <translation>%1: noch %2 s</translation>
    </message>
</context>
<context>
    <name>Trust</name>
    <message>
        <source>The trust record %1 cannot be used: %2</source>
        <translation>Das Vertrauensverzeichnis %1 ist nicht verwendbar: %2</translation>
    </message>
    <message>
        <source>The trust record %1 cannot be written: %2</source>
        <translation>Das Vertrauensverzeichnis %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>It is not a trust record of tarvo (line %1 cannot be read).</source>
        <translation>Es ist kein Vertrauensverzeichnis von tarvo (Zeile %1 lässt sich nicht lesen).</translation>
    </message>
    <message>
        <source>It was written by a newer version of tarvo (record version %1).</source>
        <translation>Es wurde von einer neueren Version von tarvo geschrieben (Verzeichnisversion %1).</translation>
    </message>
    <message>
        <source>Other users can change it.</source>
        <translation>Andere Benutzer können es ändern.</translation>
    </message>
    <message>
        <source>Its full path cannot be found.</source>
        <translation>Ihr vollständiger Pfad lässt sich nicht ermitteln.</translation>
    </message>
</context>
</TS>
