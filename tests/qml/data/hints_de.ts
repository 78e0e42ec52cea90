<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
    <context>
        <name>hints</name>
        <message>
            <source>Review mode</source>
            <translation>Prüfmodus</translation>
        </message>
    </context>
    <context>
        <name>quorvel</name>
        <message>
            <source>Browse mode</source>
            <translation>Ansichtsmodus</translation>
        </message>
        <message>
            <source>Draft mode</source>
            <translation>Entwurfsmodus</translation>
        </message>
        <message>
            <source>Edit mode</source>
            <translation>Bearbeitungsmodus</translation>
        </message>
        <message>
            <source>Open the document for editing</source>
            <translation>Öffnen Sie das Dokument zum Bearbeiten</translation>
        </message>
        <message>
            <source>Select some text first</source>
            <translation>Markieren Sie zuerst etwas Text</translation>
        </message>
        <message>
            <source>Notes are for reviewers</source>
            <translation>Notizen sind für Prüfer</translation>
        </message>
        <message>
            <source>Comments are for reviewers</source>
            <translation>Kommentare sind für Prüfer</translation>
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
