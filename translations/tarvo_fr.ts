<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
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
        <translation>Attention&#xa0;:
Ce n&apos;est PAS un PROGRAMME (*.EXE, *.COM ou *.BAT).

Rappel&#xa0;:
N&apos;utilisez JAMAIS de RACCOURCI (*.LNK)

Utilisez toujours des programmes (*.EXE, *.COM ou *.BAT)
ou des documents enregistrés.
</translation>
    </message>
    <message>
        <source>This path is too long for an entry:
%1</source>
        <translation>Ce chemin est trop long pour une entrée&#xa0;:
%1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>A Start File cannot keep a path with a line break:
%1</source>
        <translation>Un fichier de démarrage ne peut pas contenir un chemin comportant un saut de ligne&#xa0;:
%1</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tous les fichiers</translation>
    </message>
</context>
<context>
    <name>AutoRunTrust</name>
    <message>
        <source>%1 entries</source>
        <translation>%1 entrées</translation>
    </message>
    <message>
        <source>tarvo: to start its entries anyway: tarvo --run %1
</source>
        <translation>tarvo&#xa0;: pour lancer quand même ses entrées&#xa0;: tarvo --run %1
</translation>
    </message>
    <message>
        <source>AutoRun</source>
        <translation>AutoRun</translation>
    </message>
    <message>
        <source>1 entry</source>
        <translation>1 entrée</translation>
    </message>
    <message>
        <source>The Start File
%1
is marked AutoRun: it would start %2 now, but it is not a file you trust.
%3

Start its entries?</source>
        <translation>Le fichier de démarrage
%1
est marqué AutoRun&#xa0;: il lancerait maintenant %2, mais ce n&apos;est pas un fichier auquel vous faites confiance.
%3

Lancer ses entrées&#xa0;?</translation>
    </message>
    <message>
        <source>You have not said that you trust it as it is here: a file that was downloaded, unpacked, copied or moved here is not trusted, whatever its permissions.</source>
        <translation>Vous n&apos;avez pas indiqué lui faire confiance tel qu&apos;il est ici&#xa0;: un fichier téléchargé, décompressé, copié ou déplacé ici n&apos;est pas fiable, quels que soient ses droits d&apos;accès.</translation>
    </message>
    <message>
        <source>It was changed since you said that you trust it.</source>
        <translation>Il a été modifié depuis que vous avez indiqué lui faire confiance.</translation>
    </message>
    <message>
        <source>Your trust record %1 cannot be used, so it trusts no file: %2 Remove or repair it to trust files again.</source>
        <translation>Votre registre de confiance %1 est inutilisable, aucun fichier n&apos;est donc fiable&#xa0;: %2 Supprimez-le ou réparez-le pour faire de nouveau confiance à des fichiers.</translation>
    </message>
    <message>
        <source>Its full path cannot be found.</source>
        <translation>Son chemin complet est introuvable.</translation>
    </message>
    <message>
        <source>&amp;Start all</source>
        <translation>&amp;Tout lancer</translation>
    </message>
    <message>
        <source>&amp;Always trust this file</source>
        <translation>Toujours faire &amp;confiance à ce fichier</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t start</source>
        <translation>&amp;Ne pas lancer</translation>
    </message>
    <message>
        <source>tarvo: the Start File %1 is marked AutoRun but is not trusted, so its %2 entries were not started. %3
</source>
        <translation>tarvo&#xa0;: le fichier de démarrage %1 est marqué AutoRun mais n&apos;est pas fiable&#xa0;; ses %2 entrées n&apos;ont donc pas été lancées. %3
</translation>
    </message>
    <message>
        <source>tarvo: the Start File %1 is marked AutoRun but is not trusted, so its entry was not started. %2
</source>
        <translation>tarvo&#xa0;: le fichier de démarrage %1 est marqué AutoRun mais n&apos;est pas fiable&#xa0;; son entrée n&apos;a donc pas été lancée. %2
</translation>
    </message>
    <message>
        <source>tarvo: to trust it as it is now: tarvo --trust %1
</source>
        <translation>tarvo&#xa0;: pour lui faire confiance tel qu&apos;il est maintenant&#xa0;: tarvo --trust %1
</translation>
    </message>
    <message>
        <source>The Start File
%1
cannot be recorded as trusted.

%2
Its entries are started this time.</source>
        <translation>Le fichier de démarrage
%1
ne peut pas être enregistré comme fiable.

%2
Ses entrées sont lancées cette fois-ci.</translation>
    </message>
</context>
<context>
    <name>CheckList</name>
    <message>
        <source>Start as: %1</source>
        <translation>Lancer en&#xa0;: %1</translation>
    </message>
    <message>
        <source>Start from folder: %1, start as: %2</source>
        <translation>Dossier de départ&#xa0;: %1, lancer en&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>option inconnue «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Try &apos;tarvo --help&apos; for more information.
</source>
        <translation>Essayez «&#xa0;tarvo --help&#xa0;» pour plus d&apos;informations.
</translation>
    </message>
    <message>
        <source>tarvo: cannot read the Start File &quot;%1&quot;. %2
</source>
        <translation>tarvo&#xa0;: impossible de lire le fichier de démarrage «&#xa0;%1&#xa0;». %2
</translation>
    </message>
    <message>
        <source>tarvo: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)
</source>
        <translation>tarvo&#xa0;: aucun affichage où montrer la fenêtre (ni DISPLAY ni WAYLAND_DISPLAY n&apos;est défini)
</translation>
    </message>
    <message>
        <source>tarvo: cannot open the Start File %1: %2
</source>
        <translation>tarvo&#xa0;: impossible d&apos;ouvrir le fichier de démarrage %1&#xa0;: %2
</translation>
    </message>
    <message>
        <source>tarvo: to start its checked entries without a window: tarvo --run %1
</source>
        <translation>tarvo&#xa0;: pour lancer ses entrées cochées sans fenêtre&#xa0;: tarvo --run %1
</translation>
    </message>
    <message>
        <source>tarvo: no window can be shown; the checked entries of %1 are started without one
</source>
        <translation>tarvo&#xa0;: aucune fenêtre ne peut être affichée&#xa0;; les entrées cochées de %1 sont lancées sans fenêtre
</translation>
    </message>
    <message>
        <source>Exception Qel</source>
        <translation>Exception Qel</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; needs a Start File</source>
        <translation>l&apos;option «&#xa0;%1&#xa0;» demande un fichier de démarrage</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos; after &apos;%2 FILE&apos;</source>
        <translation>argument inattendu «&#xa0;%1&#xa0;» après «&#xa0;%2 FICHIER&#xa0;»</translation>
    </message>
    <message>
        <source>tarvo: cannot trust the Start File &quot;%1&quot;. %2
</source>
        <translation>tarvo&#xa0;: impossible de faire confiance au fichier de démarrage «&#xa0;%1&#xa0;». %2
</translation>
    </message>
    <message>
        <source>tarvo: trusted %1 as it is now
</source>
        <translation>tarvo&#xa0;: %1 est désormais fiable tel qu&apos;il est maintenant
</translation>
    </message>
    <message>
        <source>option &apos;--run-hex&apos; needs a Start File&apos;s path in hexadecimal</source>
        <translation>l&apos;option «&#xa0;--run-hex&#xa0;» demande le chemin d&apos;un fichier de démarrage en hexadécimal</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos; after &apos;%2&apos;</source>
        <translation>argument inattendu «&#xa0;%1&#xa0;» après «&#xa0;%2&#xa0;»</translation>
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
        <translation>Utilisation&#xa0;: tarvo [FICHIER-DE-DÉMARRAGE]
             tarvo --run FICHIER-DE-DÉMARRAGE
             tarvo --trust FICHIER-DE-DÉMARRAGE
Lance ensemble un groupe de programmes depuis un fichier de démarrage (*.STR).

  FICHIER-DE-DÉMARRAGE  ouvrir ce fichier de démarrage dans la fenêtre
      --run FICHIER     lancer sans fenêtre les entrées cochées de FICHIER dans l&apos;ordre de la liste, puis quitter
      --run-hex HEX     la même chose pour le fichier dont le chemin a les octets HEX (chiffres hexadécimaux)
      --trust FICHIER   faire confiance à FICHIER tel qu&apos;il est maintenant&#xa0;: marqué AutoRun, il lance alors ses
                        entrées cochées à l&apos;ouverture, jusqu&apos;à ce que son contenu change ou qu&apos;il soit déplacé
  -h, --help            afficher cette aide et quitter
      --version         afficher la version et quitter
      --                fin des options&#xa0;: l&apos;argument suivant est le fichier de démarrage, même s&apos;il commence par «&#xa0;-&#xa0;»

Un fichier de démarrage marqué AutoRun ne lance ses entrées de lui-même que si vous lui faites confiance&#xa0;: vous
l&apos;avez enregistré avec AutoRun, avez répondu «&#xa0;Toujours faire confiance à ce fichier&#xa0;» ou lancé --trust dessus&#xa0;;
tout autre fichier (téléchargé, décompressé, copié, modifié par un autre programme) demande d&apos;abord, ou, sans
affichage, ne lance rien et se termine avec le code 1.

Code de sortie&#xa0;: 0 si tout s&apos;est bien passé, 1 si un fichier de démarrage n&apos;a pas pu être lu ou marqué comme fiable
ou si un lancement a échoué, 2 pour une erreur dans la ligne de commande.
Fichier &gt; Lancer à l&apos;ouverture de session lance le fichier de démarrage ouvert avec --run-hex quand vous vous connectez.
</translation>
    </message>
    <message>
        <source>tarvo: cannot load the window part of the program: %1
</source>
        <translation>tarvo&#xa0;: impossible de charger la partie fenêtre du programme&#xa0;: %1
</translation>
    </message>
    <message>
        <source>tarvo: %1 is not the window part of this program: %2
</source>
        <translation>tarvo&#xa0;: %1 n&apos;est pas la partie fenêtre de ce programme&#xa0;: %2
</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>The dialog resource %1 is missing.</source>
        <translation>La ressource de dialogue %1 est introuvable.</translation>
    </message>
    <message>
        <source>Start all</source>
        <translation>Tout lancer</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Ajouter...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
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
        <translation>Applications&#xa0;:</translation>
    </message>
    <message>
        <source>Start from folder:</source>
        <translation>Dossier de départ&#xa0;:</translation>
    </message>
    <message>
        <source>Programs List</source>
        <translation>Programmes</translation>
    </message>
    <message>
        <source>Start as:</source>
        <translation>Lancer en&#xa0;:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Lancer</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move entry up</source>
        <translation>Monter l&apos;entrée</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Move entry down</source>
        <translation>Descendre l&apos;entrée</translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>cannot open display: DISPLAY is not set</source>
        <translation>impossible d&apos;ouvrir l&apos;affichage&#xa0;: DISPLAY n&apos;est pas défini</translation>
    </message>
    <message>
        <source>cannot open display %1</source>
        <translation>impossible d&apos;ouvrir l&apos;affichage %1</translation>
    </message>
    <message>
        <source>cannot open Wayland display %1: the Qt Wayland platform plugin is not installed</source>
        <translation>impossible d&apos;ouvrir l&apos;affichage Wayland %1&#xa0;: le greffon de plateforme Wayland de Qt n&apos;est pas installé</translation>
    </message>
    <message>
        <source>cannot open Wayland display %1</source>
        <translation>impossible d&apos;ouvrir l&apos;affichage Wayland %1</translation>
    </message>
</context>
<context>
    <name>EntryOptions</name>
    <message>
        <source> seconds</source>
        <translation> secondes</translation>
    </message>
    <message>
        <source>no wait</source>
        <translation>sans attente</translation>
    </message>
    <message>
        <source>Entry options</source>
        <translation>Options de l&apos;entrée</translation>
    </message>
    <message>
        <source>Wait before starting:</source>
        <translation>Attendre avant le lancement&#xa0;:</translation>
    </message>
    <message>
        <source>Wait for its window before the next entry, at most:</source>
        <translation>Attendre sa fenêtre avant l&apos;entrée suivante, au plus&#xa0;:</translation>
    </message>
    <message>
        <source>Skip if it is already running</source>
        <translation>Ignorer s&apos;il est déjà lancé</translation>
    </message>
</context>
<context>
    <name>FileAccess</name>
    <message>
        <source>It is too large (more than %1 MB).</source>
        <translation>Il est trop volumineux (plus de %1&#xa0;Mo).</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>Aucun nom de fichier n&apos;a été indiqué.</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Le fichier n&apos;existe pas.</translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation>C&apos;est un dossier, pas un fichier.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Ce n&apos;est pas un fichier ordinaire.</translation>
    </message>
    <message>
        <source>An earlier save of this file was cut short; its old content is kept in %1. Move that file away to save again.</source>
        <translation>Un enregistrement précédent de ce fichier a été interrompu&#xa0;; son ancien contenu est conservé dans %1. Déplacez ce fichier pour enregistrer à nouveau.</translation>
    </message>
    <message>
        <source>%1 The old content is kept in %2.</source>
        <translation>%1 L&apos;ancien contenu est conservé dans %2.</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>Names that are not UTF-8 text:</source>
        <translation>Noms qui ne sont pas du texte UTF-8&#xa0;:</translation>
    </message>
    <message>
        <source>%1
More than one file in this folder has a name that reads this way.
Rename one of them, or drop the file on the launcher instead.</source>
        <translation>%1
Plusieurs fichiers de ce dossier ont un nom qui se lit ainsi.
Renommez l&apos;un d&apos;eux, ou déposez plutôt le fichier sur le lanceur.</translation>
    </message>
    <message>
        <source>%1
This file does not exist.
Create the file?</source>
        <translation>%1
Ce fichier n&apos;existe pas.
Créer le fichier&#xa0;?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>started</source>
        <translation>lancé</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>introuvable</translation>
    </message>
    <message>
        <source>not executable</source>
        <translation>non exécutable</translation>
    </message>
    <message>
        <source>no application for this type of file</source>
        <translation>aucune application pour ce type de fichier</translation>
    </message>
    <message>
        <source>nothing opens this kind of address</source>
        <translation>rien n&apos;ouvre ce type d&apos;adresse</translation>
    </message>
    <message>
        <source>the command line cannot be read</source>
        <translation>la ligne de commande est illisible</translation>
    </message>
    <message>
        <source>not enough memory to start it</source>
        <translation>pas assez de mémoire pour le lancer</translation>
    </message>
    <message>
        <source>its application needs a terminal, and none was found</source>
        <translation>son application a besoin d&apos;un terminal, et aucun n&apos;a été trouvé</translation>
    </message>
    <message>
        <source>it could not be started</source>
        <translation>il n&apos;a pas pu être lancé</translation>
    </message>
    <message>
        <source>tarvo: cannot start &quot;%1&quot;: %2</source>
        <translation>tarvo&#xa0;: impossible de lancer «&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot start
%1

%2.</source>
        <translation>Impossible de lancer
%1

%2.</translation>
    </message>
    <message>
        <source>This entry could not be started:
</source>
        <translation>Cette entrée n&apos;a pas pu être lancée&#xa0;:
</translation>
    </message>
    <message>
        <source>These entries could not be started:
</source>
        <translation>Ces entrées n&apos;ont pas pu être lancées&#xa0;:
</translation>
    </message>
    <message>
        <source>Starting %1 of %2: %3</source>
        <translation>Lancement %1 sur %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>Waiting before the start</source>
        <translation>Attente avant le lancement</translation>
    </message>
    <message>
        <source>Waiting for its window</source>
        <translation>Attente de sa fenêtre</translation>
    </message>
    <message>
        <source>Skipped, already running: %1</source>
        <translation>Ignoré, déjà lancé&#xa0;: %1</translation>
    </message>
    <message>
        <source>tarvo: skipped &quot;%1&quot;: already running</source>
        <translation>tarvo&#xa0;: «&#xa0;%1&#xa0;» ignoré&#xa0;: déjà lancé</translation>
    </message>
    <message>
        <source>
Not started, already running:
</source>
        <translation>
Non lancés, car déjà en cours&#xa0;:
</translation>
    </message>
    <message>
        <source>tarvo: waiting %1 s before the start
</source>
        <translation>tarvo&#xa0;: attente de %1&#xa0;s avant le lancement
</translation>
    </message>
    <message>
        <source>tarvo: waiting at most %1 s for its window
</source>
        <translation>tarvo&#xa0;: attente de sa fenêtre pendant %1&#xa0;s au plus
</translation>
    </message>
    <message>
        <source>too many processes are running for this user</source>
        <translation>trop de processus sont en cours pour cet utilisateur</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>trop de fichiers sont ouverts</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permission refusée</translation>
    </message>
    <message>
        <source>tarvo: cannot load GIO: %1
</source>
        <translation>tarvo&#xa0;: impossible de charger GIO&#xa0;: %1
</translation>
    </message>
    <message>
        <source>tarvo: GIO lacks a call the launcher needs
</source>
        <translation>tarvo&#xa0;: il manque à GIO un appel dont le lanceur a besoin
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
        <translation>INSTALLATION&#xa0;:
1) Choisissez vos applications avec le bouton AJOUTER (ou glissez-les depuis l&apos;Explorateur),
	ajoutez à la main les paramètres éventuels.
	REMARQUE&#xa0;:
	utilisez toujours des PROGRAMMES (*.EXE ou *.COM) -- JAMAIS de RACCOURCI (*.LNK)
2) Enregistrez vos choix.
3) Cliquez sur le bouton Quitter.
4) Double-cliquez sur le fichier que vous venez de créer.
5) Cliquez sur le bouton «&#xa0;Tout lancer&#xa0;».

UTILISATION&#xa0;:
Double-cliquez sur votre fichier enregistré, puis cliquez sur le bouton «&#xa0;Tout lancer&#xa0;».

Attention&#xa0;:
Certaines applications (comme Netscape) n&apos;acceptent pas «&#xa0;Lancer en&#xa0;: Réduite&#xa0;»

</translation>
    </message>
    <message>
        <source>Minimized and Maximized apply to programs that open X11 windows; a program with a native Wayland window opens it as the program chooses.</source>
        <translation>Réduite et Agrandie s&apos;appliquent aux programmes qui ouvrent des fenêtres X11&#xa0;; un programme doté d&apos;une fenêtre Wayland native l&apos;ouvre comme il l&apos;entend.</translation>
    </message>
    <message>
        <source>Minimized and Maximized cannot be applied on this desktop; programs open their windows as they choose.</source>
        <translation>Réduite et Agrandie ne peuvent pas être appliqués sur ce bureau&#xa0;; les programmes ouvrent leurs fenêtres comme ils l&apos;entendent.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Minimized</source>
        <translation>Réduite</translation>
    </message>
    <message>
        <source>Maximized</source>
        <translation>Agrandie</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Le fichier n&apos;existe pas.</translation>
    </message>
    <message>
        <source>No text editor was found: no application opens plain text.</source>
        <translation>Aucun éditeur de texte n&apos;a été trouvé&#xa0;: aucune application n&apos;ouvre le texte brut.</translation>
    </message>
    <message>
        <source>The text editor could not be started: %1.</source>
        <translation>L&apos;éditeur de texte n&apos;a pas pu être lancé&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Cannot open the read-me file
%1

%2</source>
        <translation>Impossible d&apos;ouvrir le fichier Lisez-moi
%1

%2</translation>
    </message>
    <message>
        <source>ReadMe</source>
        <translation>Lisez-moi</translation>
    </message>
    <message>
        <source>File as been changed. Save file before closing?</source>
        <translation>Le fichier a été modifié. L&apos;enregistrer avant de fermer&#xa0;?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <source>&amp;Save as...</source>
        <translation>&amp;Enregistrer sous...</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Lancer à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>E&amp;xit	Alt+F4</source>
        <translation>&amp;Quitter	Alt+F4</translation>
    </message>
    <message>
        <source>Check all</source>
        <translation>Tout cocher</translation>
    </message>
    <message>
        <source>Uncheck all</source>
        <translation>Tout décocher</translation>
    </message>
    <message>
        <source>Start selected</source>
        <translation>Lancer l&apos;entrée sélectionnée</translation>
    </message>
    <message>
        <source>Entry options...</source>
        <translation>Options de l&apos;entrée...</translation>
    </message>
    <message>
        <source>Basic Help</source>
        <translation>Aide rapide</translation>
    </message>
    <message>
        <source>ReadMe...</source>
        <translation>Lisez-moi...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
</context>
<context>
    <name>RecoveryQuestion</name>
    <message>
        <source>A list that was never saved had changes when the session ended (%1). They were kept.

Restore them as unsaved changes, or discard them?</source>
        <translation>Une liste jamais enregistrée avait des modifications à la fin de la session (%1). Elles ont été conservées.

Les restaurer comme modifications non enregistrées, ou les abandonner&#xa0;?</translation>
    </message>
    <message>
        <source>The Start File
%1
had changes that were not saved when the session ended (%2). They were kept.

Restore them as unsaved changes, or discard them?</source>
        <translation>Le fichier de démarrage
%1
avait des modifications non enregistrées à la fin de la session (%2). Elles ont été conservées.

Les restaurer comme modifications non enregistrées, ou les abandonner&#xa0;?</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Restaurer</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Abandonner</translation>
    </message>
    <message>
        <source>Ask &amp;later</source>
        <translation>Demander &amp;plus tard</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Modifications non enregistrées</translation>
    </message>
</context>
<context>
    <name>SessionEnd</name>
    <message>
        <source>tarvo: cannot save the check marks of %1: %2
</source>
        <translation>tarvo&#xa0;: impossible d&apos;enregistrer les coches de %1&#xa0;: %2
</translation>
    </message>
    <message>
        <source>tarvo: the Start File %1 was changed by another program; its check marks are not saved over it
</source>
        <translation>tarvo&#xa0;: le fichier de démarrage %1 a été modifié par un autre programme&#xa0;; ses coches ne sont pas enregistrées par-dessus
</translation>
    </message>
    <message>
        <source>tarvo: the session ended with unsaved changes to the Start File %1; they are kept in %2 and offered at its next open
</source>
        <translation>tarvo&#xa0;: la session s&apos;est terminée avec des modifications non enregistrées du fichier de démarrage %1&#xa0;; elles sont conservées dans %2 et proposées à sa prochaine ouverture
</translation>
    </message>
    <message>
        <source>tarvo: the session ended with unsaved changes to a list that was never saved; they are kept in %1 and offered at the next start without a Start File
</source>
        <translation>tarvo&#xa0;: la session s&apos;est terminée avec des modifications non enregistrées d&apos;une liste jamais enregistrée&#xa0;; elles sont conservées dans %1 et proposées au prochain démarrage sans fichier de démarrage
</translation>
    </message>
    <message>
        <source>tarvo: the session ended with unsaved changes to the Start File %1, which cannot be kept: %2
</source>
        <translation>tarvo&#xa0;: la session s&apos;est terminée avec des modifications non enregistrées du fichier de démarrage %1, qui ne peuvent pas être conservées&#xa0;: %2
</translation>
    </message>
    <message>
        <source>tarvo: the session ended with unsaved changes to a list that was never saved, which cannot be kept: %1
</source>
        <translation>tarvo&#xa0;: la session s&apos;est terminée avec des modifications non enregistrées d&apos;une liste jamais enregistrée, qui ne peuvent pas être conservées&#xa0;: %1
</translation>
    </message>
</context>
<context>
    <name>StartAtLogin</name>
    <message>
        <source>Cannot write the login entry
%1

%2</source>
        <translation>Impossible d&apos;écrire l&apos;entrée de connexion
%1

%2</translation>
    </message>
    <message>
        <source>Cannot remove the login entry
%1

%2</source>
        <translation>Impossible de supprimer l&apos;entrée de connexion
%1

%2</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Lancer à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Starts the checked entries of %1</source>
        <translation>Lance les entrées cochées de %1</translation>
    </message>
    <message>
        <source>The folder cannot be made: %1.</source>
        <translation>Impossible de créer le dossier&#xa0;: %1.</translation>
    </message>
    <message>
        <source>A login entry can only name files whose names are UTF-8 text, and the path of this program is not. Save the list under another name (Save as) to start it at login.</source>
        <translation>Une entrée de connexion ne peut nommer que des fichiers dont le nom est du texte UTF-8, et le chemin de ce programme ne l&apos;est pas. Enregistrez la liste sous un autre nom (Enregistrer sous) pour la lancer à l&apos;ouverture de session.</translation>
    </message>
    <message>
        <source>A login entry can only name files whose names are UTF-8 text, and the path of this Start File is not. Save the list under another name (Save as) to start it at login.</source>
        <translation>Une entrée de connexion ne peut nommer que des fichiers dont le nom est du texte UTF-8, et le chemin de ce fichier de démarrage ne l&apos;est pas. Enregistrez la liste sous un autre nom (Enregistrer sous) pour la lancer à l&apos;ouverture de session.</translation>
    </message>
    <message>
        <source>It cannot be removed: %1.</source>
        <translation>Impossible de la supprimer&#xa0;: %1.</translation>
    </message>
</context>
<context>
    <name>StartFile</name>
    <message>
        <source>Start File</source>
        <translation>Fichier de démarrage</translation>
    </message>
    <message>
        <source>Start Files</source>
        <translation>Fichiers de démarrage</translation>
    </message>
    <message>
        <source>Cannot open the Start File
%1

%2</source>
        <translation>Impossible d&apos;ouvrir le fichier de démarrage
%1

%2</translation>
    </message>
    <message>
        <source>The Start File %1 was changed by another program since it was opened. Overwrite it?</source>
        <translation>Le fichier de démarrage %1 a été modifié par un autre programme depuis son ouverture. L&apos;écraser&#xa0;?</translation>
    </message>
    <message>
        <source>Cannot save the Start File
%1

%2
The file on disk was not changed.</source>
        <translation>Impossible d&apos;enregistrer le fichier de démarrage
%1

%2
Le fichier sur le disque n&apos;a pas été modifié.</translation>
    </message>
    <message>
        <source>The Start File
%1
was saved, but it cannot be recorded as trusted for AutoRun.

%2</source>
        <translation>Le fichier de démarrage
%1
a été enregistré, mais il ne peut pas être enregistré comme fiable pour AutoRun.

%2</translation>
    </message>
    <message>
        <source>The Start File
%1
was saved, but its trust cannot be removed.

%2</source>
        <translation>Le fichier de démarrage
%1
a été enregistré, mais la confiance qui lui est accordée ne peut pas être retirée.

%2</translation>
    </message>
</context>
<context>
    <name>StartProgress</name>
    <message>
        <source>Starting</source>
        <translation>Lancement</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>%1: %2 s left</source>
        <translation>%1&#xa0;: encore %2&#xa0;s</translation>
    </message>
</context>
<context>
    <name>Trust</name>
    <message>
        <source>The trust record %1 cannot be used: %2</source>
        <translation>Le registre de confiance %1 est inutilisable&#xa0;: %2</translation>
    </message>
    <message>
        <source>The trust record %1 cannot be written: %2</source>
        <translation>Impossible d&apos;écrire le registre de confiance %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>It is not a trust record of tarvo (line %1 cannot be read).</source>
        <translation>Ce n&apos;est pas un registre de confiance de tarvo (la ligne %1 est illisible).</translation>
    </message>
    <message>
        <source>It was written by a newer version of tarvo (record version %1).</source>
        <translation>Il a été écrit par une version plus récente de tarvo (version du registre %1).</translation>
    </message>
    <message>
        <source>Other users can change it.</source>
        <translation>D&apos;autres utilisateurs peuvent le modifier.</translation>
    </message>
    <message>
        <source>Its full path cannot be found.</source>
        <translation>Son chemin complet est introuvable.</translation>
    </message>
</context>
</TS>
