<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- qt-modes in German: the window's texts, and the hints and labels of its action files with the
     words quorvel makes hints of (context quorvel). -->
<TS version="2.1" language="de_DE">
    <context>
        <name>quorvel::examples::ModesWindow</name>
        <message>
            <source>Main</source>
            <translation>Werkzeuge</translation>
        </message>
        <message>
            <source>&amp;File</source>
            <translation>&amp;Datei</translation>
        </message>
        <message>
            <source>&amp;Edit</source>
            <translation>&amp;Bearbeiten</translation>
        </message>
        <message>
            <source>&amp;View</source>
            <translation>&amp;Ansicht</translation>
        </message>
        <message>
            <source>&amp;New</source>
            <translation>&amp;Neu</translation>
        </message>
        <message>
            <source>&amp;Open...</source>
            <translation>Ö&amp;ffnen...</translation>
        </message>
        <message>
            <source>&amp;Save</source>
            <translation>&amp;Speichern</translation>
        </message>
        <message>
            <source>&amp;Export as PDF...</source>
            <translation>Als PDF &amp;exportieren...</translation>
        </message>
        <message>
            <source>&amp;Quit</source>
            <translation>&amp;Beenden</translation>
        </message>
        <message>
            <source>&amp;Undo</source>
            <translation>&amp;Rückgängig</translation>
        </message>
        <message>
            <source>Cu&amp;t</source>
            <translation>&amp;Ausschneiden</translation>
        </message>
        <message>
            <source>&amp;Copy</source>
            <translation>&amp;Kopieren</translation>
        </message>
        <message>
            <source>&amp;Paste</source>
            <translation>E&amp;infügen</translation>
        </message>
        <message>
            <source>&amp;Delete</source>
            <translation>&amp;Löschen</translation>
        </message>
        <message>
            <source>Add co&amp;mment</source>
            <translation>&amp;Kommentar hinzufügen</translation>
        </message>
        <message>
            <source>Zoom &amp;in</source>
            <translation>Ver&amp;größern</translation>
        </message>
        <message>
            <source>Zoom &amp;out</source>
            <translation>Ver&amp;kleinern</translation>
        </message>
        <message>
            <source>Show &amp;comments</source>
            <translation>Kommentare &amp;anzeigen</translation>
        </message>
        <message>
            <source>&amp;Mode</source>
            <translation>&amp;Modus</translation>
        </message>
        <message>
            <source>&amp;Browse</source>
            <translation>&amp;Lesen</translation>
        </message>
        <message>
            <source>&amp;Review</source>
            <translation>&amp;Prüfen</translation>
        </message>
        <message>
            <source>Mode: %1</source>
            <translation>Modus: %1</translation>
        </message>
        <message>
            <source>quorvel relates the actions of this window in groups.

Choose a mode in the Mode menu or on the toolbar: the actions of its group are enabled and every other grouped action is disabled. Cut, Copy and Delete also need selected text; the review-only actions are shown in Review alone. New and Quit are in no group and stay enabled. Rest the mouse on a disabled button, or go through a menu with the arrow keys, to read what would enable it.
</source>
            <translation>quorvel ordnet die Aktionen dieses Fensters in Gruppen.

Wählen Sie einen Modus im Menü Modus oder in der Werkzeugleiste: Die Aktionen seiner Gruppe werden aktiviert, alle anderen gruppierten Aktionen deaktiviert. Ausschneiden, Kopieren und Löschen brauchen außerdem markierten Text; die Aktionen nur zum Prüfen erscheinen allein im Modus Prüfen. Neu und Beenden sind in keiner Gruppe und bleiben aktiv. Lassen Sie die Maus auf einer deaktivierten Schaltfläche ruhen oder gehen Sie mit den Pfeiltasten durch ein Menü, um zu lesen, was sie aktivieren würde.
</translation>
        </message>
    </context>
    <context>
        <name>quorvel</name>
        <message>
            <source>Select some text first</source>
            <translation>Wählen Sie zuerst Text aus</translation>
        </message>
        <message>
            <source>Save your changes in Edit mode</source>
            <translation>Speichern Sie Ihre Änderungen im Bearbeitungsmodus</translation>
        </message>
        <message>
            <source>Browse mode</source>
            <translation>Lesemodus</translation>
        </message>
        <message>
            <source>Edit mode</source>
            <translation>Bearbeitungsmodus</translation>
        </message>
        <message>
            <source>Review mode</source>
            <translation>Prüfmodus</translation>
        </message>
        <message>
            <source>Available in %1</source>
            <translation>Verfügbar im %1</translation>
        </message>
        <message>
            <source>%1, %2</source>
            <translation>%1, %2</translation>
        </message>
        <message>
            <source>%1 or %2</source>
            <translation>%1 oder %2</translation>
        </message>
    </context>
</TS>
