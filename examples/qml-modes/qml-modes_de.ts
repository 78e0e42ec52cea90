<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
    <context>
        <name>Main</name>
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
            <source>&amp;Mode</source>
            <translation>&amp;Modus</translation>
        </message>
        <message>
            <source>&amp;Help</source>
            <translation>&amp;Hilfe</translation>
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
            <translation>&amp;Einfügen</translation>
        </message>
        <message>
            <source>&amp;Delete</source>
            <translation>&amp;Löschen</translation>
        </message>
        <message>
            <source>Add co&amp;mment</source>
            <translation>Ko&amp;mmentar hinzufügen</translation>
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
            <translation>Kommentare &amp;zeigen</translation>
        </message>
        <message>
            <source>&amp;Browse</source>
            <translation>&amp;Ansehen</translation>
        </message>
        <message>
            <source>&amp;Review</source>
            <translation>&amp;Prüfen</translation>
        </message>
        <message>
            <source>&amp;Unavailable actions...</source>
            <translation>&amp;Nicht verfügbare Aktionen...</translation>
        </message>
        <message>
            <source>Unavailable actions</source>
            <translation>Nicht verfügbare Aktionen</translation>
        </message>
        <message>
            <source>Mode: %1</source>
            <translation>Modus: %1</translation>
        </message>
        <message>
            <source>No mode</source>
            <translation>Kein Modus</translation>
        </message>
        <message>
            <source>%1: %2</source>
            <translation>%1: %2</translation>
        </message>
        <message>
            <source>quorvel relates the actions of this window in groups.

Choose a mode in the Mode menu or on the toolbar: the actions of its group are enabled and every other grouped action is disabled. Cut, Copy and Delete also need selected text; the review-only actions are shown in Review alone. New and Quit are in no group and stay enabled. Hover over a disabled action, or press F1, to read why it is off.
</source>
            <translation>quorvel verbindet die Aktionen dieses Fensters in Gruppen.

Wählen Sie einen Modus im Menü Modus oder in der Werkzeugleiste: Die Aktionen seiner Gruppe sind verfügbar, jede andere gruppierte Aktion ist es nicht. Ausschneiden, Kopieren und Löschen brauchen außerdem markierten Text; die Aktionen nur zum Prüfen werden nur im Prüfmodus gezeigt. Neu und Beenden sind in keiner Gruppe und bleiben verfügbar. Zeigen Sie auf eine gesperrte Aktion oder drücken Sie F1, um zu lesen, warum sie nicht verfügbar ist.
</translation>
        </message>
    </context>
    <context>
        <name>quorvel</name>
        <message>
            <source>Browse mode</source>
            <translation>Ansichtsmodus</translation>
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
            <source>Saving keeps your edits: switch to Edit mode first</source>
            <translation>Speichern sichert Ihre Änderungen: wechseln Sie zuerst in den Bearbeitungsmodus</translation>
        </message>
        <message>
            <source>Select some text first</source>
            <translation>Markieren Sie zuerst etwas Text</translation>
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
