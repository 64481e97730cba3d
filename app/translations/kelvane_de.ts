<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CommandLine</name>
    <message>
        <source>A text editor that encrypts its document with a password.</source>
        <translation>Ein Texteditor, der sein Dokument mit einem Passwort verschlüsselt.</translation>
    </message>
    <message>
        <source>The text file to open.</source>
        <translation>Die zu öffnende Textdatei.</translation>
    </message>
    <message>
        <source>only one file can be opened</source>
        <translation>es kann nur eine Datei geöffnet werden</translation>
    </message>
    <message>
        <source>The file %1 could not be read:<byte value="xd"/>
Its name is not valid UTF-8.</source>
        <translation>Die Datei %1 konnte nicht gelesen werden:<byte value="xd"/>
Ihr Name ist kein gültiges UTF-8.</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Unbekannte Option „%1“.</translation>
    </message>
</context>
<context>
    <name>DocumentFile</name>
    <message>
        <source>It is not a regular file.</source>
        <translation>Sie ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>The name %1 is not written in UTF-8, so the window cannot tell it from other names. Rename the file to use it.</source>
        <translation>Der Name %1 ist nicht in UTF-8 geschrieben, daher kann das Fenster ihn nicht von anderen Namen unterscheiden. Benennen Sie die Datei um, um sie zu verwenden.</translation>
    </message>
    <message>
        <source>Opening........</source>
        <translation>Öffnen........</translation>
    </message>
    <message>
        <source>The file grew while it was opened; the document holds its first %1 bytes.</source>
        <translation>Die Datei ist beim Öffnen gewachsen; das Dokument enthält ihre ersten %1 Bytes.</translation>
    </message>
    <message>
        <source>There is not enough memory for this.</source>
        <translation>Dafür reicht der Speicher nicht.</translation>
    </message>
    <message>
        <source>Saving........</source>
        <translation>Speichern........</translation>
    </message>
    <message>
        <source>Its old content could not be copied aside first (beside it or in the cache folder): %1</source>
        <translation>Ihr alter Inhalt konnte vorher nicht beiseitekopiert werden (neben sie oder in den Cache-Ordner): %1</translation>
    </message>
    <message>
        <source>Its old content is kept in %1.</source>
        <translation>Ihr alter Inhalt ist in %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>A copy of the file&apos;s old content was left in %1, which could not be removed.</source>
        <translation>Eine Kopie des alten Inhalts der Datei liegt noch in %1 und konnte nicht entfernt werden.</translation>
    </message>
    <message>
        <source>It is read-only: its permissions give you no write access.</source>
        <translation>Sie ist schreibgeschützt: Ihre Zugriffsrechte erlauben Ihnen kein Schreiben.</translation>
    </message>
    <message>
        <source>A copy of the new content, readable by you alone, was left in %1, which could not be removed.</source>
        <translation>Eine Kopie des neuen Inhalts, nur für Sie lesbar, liegt noch in %1 und konnte nicht entfernt werden.</translation>
    </message>
    <message>
        <source>It is no longer a regular file: a device has taken its name since the document was opened or saved. Use Save As to save the document.</source>
        <translation>Sie ist keine gewöhnliche Datei mehr: Seit das Dokument geöffnet oder gespeichert wurde, trägt ein Gerät ihren Namen. Speichern Sie das Dokument mit „Speichern unter“.</translation>
    </message>
</context>
<context>
    <name>DocumentPrinter</name>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
</context>
<context>
    <name>EngineWording</name>
    <message>
        <source>Error while Encrypting. </source>
        <translation>Fehler beim Verschlüsseln. </translation>
    </message>
    <message>
        <source>Error while Compressing. </source>
        <translation>Fehler beim Packen. </translation>
    </message>
    <message>
        <source>Error while Decrypting.</source>
        <translation>Fehler beim Entschlüsseln.</translation>
    </message>
    <message>
        <source>Error while Decompressing.</source>
        <translation>Fehler beim Entpacken.</translation>
    </message>
    <message>
        <source>Error while Scrambling. </source>
        <translation>Fehler beim Verwürfeln. </translation>
    </message>
    <message>
        <source>Vornal %1 bit</source>
        <translation>Vornal %1 Bit</translation>
    </message>
    <message>
        <source>Overflow in a 16-bit step of the cipher.</source>
        <translation>Überlauf in einem 16-Bit-Schritt der Verschlüsselung.</translation>
    </message>
    <message>
        <source>Division by zero: the keys give T = 0.</source>
        <translation>Division durch null: Die Schlüssel ergeben T = 0.</translation>
    </message>
    <message>
        <source>There is no key size of %1 characters.</source>
        <translation>Es gibt keine Schlüssellänge von %1 Zeichen.</translation>
    </message>
    <message>
        <source>The password, the key size or the compression choice does not match the text, or the text is damaged: %1, at position %2 of the digit text, does not decode.</source>
        <translation>Passwort, Schlüssellänge oder Packen passen nicht zum Text, oder der Text ist beschädigt: %1 an Stelle %2 des Zifferntexts lässt sich nicht entschlüsseln.</translation>
    </message>
    <message>
        <source>group %1 of wrapped key %2</source>
        <translation>Gruppe %1 des verpackten Schlüssels %2</translation>
    </message>
    <message>
        <source>group %1</source>
        <translation>Gruppe %1</translation>
    </message>
    <message>
        <source>The password and the fallback password are both empty.</source>
        <translation>Das Passwort und das Ersatzpasswort sind beide leer.</translation>
    </message>
    <message>
        <source>Only decimal digits can be compressed; the character at position %1 (code %2) is not one.</source>
        <translation>Nur Dezimalziffern lassen sich packen; das Zeichen an Stelle %1 (Code %2) ist keine.</translation>
    </message>
    <message>
        <source>The system&apos;s random source failed: %1</source>
        <translation>Die Zufallsquelle des Systems hat versagt: %1</translation>
    </message>
    <message>
        <source>A key is empty, so the first character has no key character.</source>
        <translation>Ein Schlüssel ist leer, daher hat das erste Zeichen kein Schlüsselzeichen.</translation>
    </message>
    <message>
        <source>This is not an encrypted text: %1.</source>
        <translation>Dies ist kein verschlüsselter Text: %1.</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>Er ist leer</translation>
    </message>
    <message>
        <source>it holds only blanks and line breaks</source>
        <translation>Er enthält nur Leerzeichen und Zeilenumbrüche</translation>
    </message>
    <message>
        <source>position %1 holds %2, where a digit must stand</source>
        <translation>An Stelle %1 steht %2, wo eine Ziffer stehen muss</translation>
    </message>
    <message>
        <source>a blank</source>
        <translation>ein Leerzeichen</translation>
    </message>
    <message>
        <source>a tab</source>
        <translation>ein Tabulator</translation>
    </message>
    <message>
        <source>a line feed</source>
        <translation>ein Zeilenvorschub</translation>
    </message>
    <message>
        <source>a carriage return</source>
        <translation>ein Wagenrücklauf</translation>
    </message>
    <message>
        <source>the code %1</source>
        <translation>der Code %1</translation>
    </message>
    <message>
        <source>The text ends after %1 digits, before the %2 digits of the keys of %3: the key size or the compression choice does not match the text, or the text is damaged.</source>
        <translation>Der Text endet nach %1 Ziffern, vor den %2 Ziffern der Schlüssel von %3: Schlüssellänge oder Packen passen nicht zum Text, oder der Text ist beschädigt.</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>cannot be read: it is not a regular file</source>
        <translation>kann nicht gelesen werden: Sie ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>is larger than %1 KiB, so it is not a settings file</source>
        <translation>ist größer als %1 KiB und daher keine Einstellungsdatei</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>is not a text file</source>
        <translation>ist keine Textdatei</translation>
    </message>
    <message>
        <source>is not a valid settings file</source>
        <translation>ist keine gültige Einstellungsdatei</translation>
    </message>
    <message>
        <source>its copy %1 cannot be written</source>
        <translation>ihre Kopie %1 kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>Kelvane</name>
    <message>
        <source>There is not enough memory for this.</source>
        <translation>Dafür reicht der Speicher nicht.</translation>
    </message>
</context>
<context>
    <name>Readme</name>
    <message>
        <source>The file readme.txt was not found in:<byte value="xd"/>
</source>
        <translation>Die Datei readme.txt wurde nicht gefunden in:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>The file %1 could not be read:<byte value="xd"/>
%2</source>
        <translation>Die Datei %1 konnte nicht gelesen werden:<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>It is not a readme of this program.</source>
        <translation>Sie ist keine Liesmich-Datei dieses Programms.</translation>
    </message>
</context>
<context>
    <name>SessionState</name>
    <message>
        <source>The session file %1 cannot be written: %2; the window&apos;s place and recent files are not kept.</source>
        <translation>Die Sitzungsdatei %1 kann nicht geschrieben werden: %2; Lage des Fensters und zuletzt geöffnete Dateien werden nicht aufbewahrt.</translation>
    </message>
    <message>
        <source>The session file %1 %2; nothing was taken from it.</source>
        <translation>Die Sitzungsdatei %1 %2; nichts wurde aus ihr übernommen.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The settings file %1 %2; %3</source>
        <translation>Die Einstellungsdatei %1 %2; %3</translation>
    </message>
    <message>
        <source>gives a %1 that is not a single text</source>
        <translation>gibt für %1 keinen einzelnen Text an</translation>
    </message>
    <message>
        <source>the default fallback password is used.</source>
        <translation>es gilt das voreingestellte Ersatzpasswort.</translation>
    </message>
    <message>
        <source>gives an empty fallbackPassword</source>
        <translation>gibt ein leeres fallbackPassword an</translation>
    </message>
    <message>
        <source>gives a fallbackPassword with a character the code page cannot hold</source>
        <translation>gibt ein fallbackPassword mit einem Zeichen an, das die Codepage nicht fassen kann</translation>
    </message>
    <message>
        <source>the menus&apos; own keys are used.</source>
        <translation>es gelten die Tasten der Menüs.</translation>
    </message>
    <message>
        <source>gives the layout &quot;%1&quot;, which is not &quot;standard&quot;</source>
        <translation>gibt die Belegung „%1“ an, die nicht „standard“ ist</translation>
    </message>
    <message>
        <source>nothing is remembered.</source>
        <translation>nichts wird aufbewahrt.</translation>
    </message>
    <message>
        <source>gives remember=%1, which is neither true nor false</source>
        <translation>gibt remember=%1 an, was weder true noch false ist</translation>
    </message>
</context>
<context>
    <name>WindowDocumentHost</name>
    <message>
        <source>Scrambling - Error</source>
        <translation>Verwürfeln - Fehler</translation>
    </message>
    <message>
        <source>Vornal - Error</source>
        <translation>Vornal - Fehler</translation>
    </message>
    <message>
        <source>This text was encrypted with </source>
        <translation>Dieser Text ist verschlüsselt mit </translation>
    </message>
    <message>
        <source>, compressed</source>
        <translation>, gepackt</translation>
    </message>
    <message>
        <source>, not compressed</source>
        <translation>, nicht gepackt</translation>
    </message>
    <message>
        <source>. Decrypt it that way?</source>
        <translation>. So entschlüsseln?</translation>
    </message>
</context>
<context>
    <name>kelvane::CaretStatus</name>
    <message>
        <source>Line %L1, Column %L2, Byte %L3</source>
        <translation>Zeile %L1, Spalte %L2, Byte %L3</translation>
    </message>
    <message>
        <source>, 1 byte selected</source>
        <translation>, 1 Byte ausgewählt</translation>
    </message>
    <message>
        <source>, %L1 bytes selected</source>
        <translation>, %L1 Bytes ausgewählt</translation>
    </message>
    <message>
        <source>CR LF and LF</source>
        <translation>CR LF und LF</translation>
    </message>
</context>
<context>
    <name>kelvane::DiskNotice</name>
    <message>
        <source>%1 was changed by another program.</source>
        <translation>%1 wurde extern geändert.</translation>
    </message>
    <message>
        <source>%1 is no longer on disk.</source>
        <translation>%1 ist nicht mehr auf dem Datenträger.</translation>
    </message>
    <message>
        <source>%1 is no longer a regular file.</source>
        <translation>%1 ist keine gewöhnliche Datei mehr.</translation>
    </message>
</context>
<context>
    <name>kelvane::EditCommands</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wie&amp;derherstellen</translation>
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
        <source>De&amp;lete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Alles &amp;markieren</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Suchen …</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>Find Pre&amp;vious</source>
        <translation>Rückwärts s&amp;uchen</translation>
    </message>
    <message>
        <source>R&amp;eplace...</source>
        <translation>&amp;Ersetzen …</translation>
    </message>
    <message>
        <source>&amp;Go To Line...</source>
        <translation>&amp;Gehe zu Zeile …</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not found.</source>
        <translation>„%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Replaced 1 occurrence.</source>
        <translation>1 Vorkommen ersetzt.</translation>
    </message>
    <message>
        <source>Replaced %L1 occurrences.</source>
        <translation>%L1 Vorkommen ersetzt.</translation>
    </message>
    <message>
        <source>Not replaced: it is not in Windows-1252; see View &gt; UTF-8.</source>
        <translation>Nicht ersetzt: nicht in Windows-1252; siehe Ansicht &gt; UTF-8.</translation>
    </message>
</context>
<context>
    <name>kelvane::FileCommands</name>
    <message>
        <source>Text Files (*.txt *.dat)</source>
        <translation>Textdateien (*.txt *.dat)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Error! Invalid Name.</source>
        <translation>Fehler! Ungültiger Name.</translation>
    </message>
    <message>
        <source>Save the Changes Made to </source>
        <translation>Die Änderungen an </translation>
    </message>
    <message>
        <source> ?</source>
        <translation> speichern?</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>File Already Open!</source>
        <translation>Datei schon geöffnet!</translation>
    </message>
    <message>
        <source>Save File As</source>
        <translation>Datei speichern unter</translation>
    </message>
    <message>
        <source>The file %1 has been changed by another program since it was opened. Replace it with this document?</source>
        <translation>Die Datei %1 wurde seit dem Öffnen von einem anderen Programm geändert. Durch dieses Dokument ersetzen?</translation>
    </message>
    <message>
        <source>%1 holds encrypted text. Replace it with the decrypted text?</source>
        <translation>%1 enthält verschlüsselten Text. Durch den entschlüsselten Text ersetzen?</translation>
    </message>
    <message>
        <source>The file %1 could not be read:<byte value="xd"/>
%2</source>
        <translation>Die Datei %1 konnte nicht gelesen werden:<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>The file %1 could not be saved:<byte value="xd"/>
%2</source>
        <translation>Die Datei %1 konnte nicht gespeichert werden:<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>The file %1 is read-only: its permissions give you no write access, so it was not saved. Save the document under another name?</source>
        <translation>Die Datei %1 ist schreibgeschützt: Ihre Zugriffsrechte erlauben Ihnen kein Schreiben, daher wurde sie nicht gespeichert. Das Dokument unter einem anderen Namen speichern?</translation>
    </message>
    <message>
        <source>%1 holds encrypted text. Replace it with this text, which is not encrypted?</source>
        <translation>%1 enthält verschlüsselten Text. Durch diesen unverschlüsselten Text ersetzen?</translation>
    </message>
    <message>
        <source>The last save of %1 did not finish; its content from before that save is kept in %2. Save the document over the file, and remove that copy once it is saved?</source>
        <translation>Das letzte Speichern von %1 wurde nicht beendet; ihr Inhalt von vor diesem Speichern liegt in %2. Das Dokument über die Datei speichern und diese Kopie entfernen, sobald es gespeichert ist?</translation>
    </message>
    <message>
        <source>The last save of %1 did not finish, so the file may hold part of the new text and part of the old. Its content from before that save is kept in %2.<byte value="xd"/>
<byte value="xd"/>
Put that content back before the file is opened? No opens the file as it is and removes the copy.</source>
        <translation>Das letzte Speichern von %1 wurde nicht beendet, daher kann die Datei teils den neuen und teils den alten Text enthalten. Ihr Inhalt von vor diesem Speichern liegt in %2.<byte value="xd"/>
<byte value="xd"/>
Diesen Inhalt zurückschreiben, bevor die Datei geöffnet wird? Nein öffnet die Datei, wie sie ist, und entfernt die Kopie.</translation>
    </message>
    <message>
        <source>The old content of %1 could not be put back from %2:<byte value="xd"/>
%3</source>
        <translation>Der alte Inhalt von %1 konnte nicht aus %2 zurückgeschrieben werden:<byte value="xd"/>
%3</translation>
    </message>
</context>
<context>
    <name>kelvane::FindBar</name>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>&amp;Groß/klein beachten</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächster</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Vorheriger</translation>
    </message>
    <message>
        <source>Replace &amp;with:</source>
        <translation>Ersetzen d&amp;urch:</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>Replace A&amp;ll</source>
        <translation>A&amp;lle ersetzen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Whole w&amp;ords</source>
        <translation>Nur ganze &amp;Wörter</translation>
    </message>
</context>
<context>
    <name>kelvane::Form1</name>
    <message>
        <source>Untitled - Kelvane 1.04</source>
        <translation>Unbenannt - Kelvane 1.04</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>Speichern &amp;unter</translation>
    </message>
    <message>
        <source>&amp;Recent Files</source>
        <translation>&amp;Zuletzt verwendete Dateien</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Action</source>
        <translation>Akt&amp;ion</translation>
    </message>
    <message>
        <source>&amp;Encrypt</source>
        <translation>&amp;Verschlüsseln</translation>
    </message>
    <message>
        <source>&amp;Decrypt</source>
        <translation>&amp;Entschlüsseln</translation>
    </message>
    <message>
        <source>&amp;Scramble/Unscramble</source>
        <translation>Ver&amp;würfeln/Entwürfeln</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About Kelvane</source>
        <translation>Ü&amp;ber Kelvane</translation>
    </message>
    <message>
        <source>&amp;View Readme</source>
        <translation>&amp;Liesmich anzeigen</translation>
    </message>
    <message>
        <source>&amp;Clear Recent Files</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <source>The file %1 on disk is still encrypted.</source>
        <translation>Die Datei %1 auf dem Datenträger ist noch verschlüsselt.</translation>
    </message>
    <message>
        <source>&amp;Reload</source>
        <translation>Neu &amp;laden</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;UTF-8</source>
        <translation>&amp;UTF-8</translation>
    </message>
    <message>
        <source>&amp;Windows-1252</source>
        <translation>&amp;Windows-1252</translation>
    </message>
    <message>
        <source>Line &amp;Numbers</source>
        <translation>&amp;Zeilennummern</translation>
    </message>
</context>
<context>
    <name>kelvane::GoToLineDialog</name>
    <message>
        <source>Go To Line</source>
        <translation>Gehe zu Zeile</translation>
    </message>
    <message>
        <source>&amp;Line number (1 - %L1):</source>
        <translation>&amp;Zeilennummer (1 - %L1):</translation>
    </message>
</context>
<context>
    <name>kelvane::ModifiedMark</name>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>The document has changes that were not saved.</source>
        <translation>Das Dokument hat Änderungen, die nicht gespeichert sind.</translation>
    </message>
</context>
<context>
    <name>kelvane::PasswordDialog</name>
    <message>
        <source>Kelvane - Advanced Encryption</source>
        <translation>Kelvane - Erweiterte Verschlüsselung</translation>
    </message>
    <message>
        <source>Select Encryption Algorithm</source>
        <translation>Verschlüsselungsverfahren wählen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kelvane::PrintCommands</name>
    <message>
        <source>Print Pre&amp;view...</source>
        <translation>Druck&amp;vorschau …</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken …</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Drucken …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Printing page %1 of %2...</source>
        <translation>Seite %1 von %2 wird gedruckt …</translation>
    </message>
    <message>
        <source>The document could not be printed on %1.</source>
        <translation>Das Dokument konnte nicht auf %1 gedruckt werden.</translation>
    </message>
    <message>
        <source>The document could not be printed into %1.</source>
        <translation>Das Dokument konnte nicht in %1 gedruckt werden.</translation>
    </message>
</context>
<context>
    <name>kelvane::ReadmeWindow</name>
    <message>
        <source>readme.txt - Kelvane</source>
        <translation>readme.txt - Kelvane</translation>
    </message>
</context>
<context>
    <name>kelvane::TextEditor</name>
    <message>
        <source>Document</source>
        <translation>Dokument</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wie&amp;derherstellen</translation>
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
        <source>Select &amp;All</source>
        <translation>Alles &amp;markieren</translation>
    </message>
    <message>
        <source>Pasted as &quot;?&quot;: not in Windows-1252; see View &gt; UTF-8.</source>
        <translation>Als „?“ eingefügt: nicht in Windows-1252; siehe Ansicht &gt; UTF-8.</translation>
    </message>
    <message>
        <source>Not typed: it is not in Windows-1252; see View &gt; UTF-8.</source>
        <translation>Nicht eingegeben: nicht in Windows-1252; siehe Ansicht &gt; UTF-8.</translation>
    </message>
</context>
<context>
    <name>kelvane::aboutFrm</name>
    <message>
        <source>About Kelvane</source>
        <translation>Über Kelvane</translation>
    </message>
    <message>
        <source>The Kelvane developers</source>
        <translation>Die Kelvane-Entwickler</translation>
    </message>
    <message>
        <source>Copyright 2026 the Kelvane developers; all rights reserved.</source>
        <translation>Copyright 2026 die Kelvane-Entwickler; alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Help: View Readme (F1)</source>
        <translation>Hilfe: Liesmich (F1)</translation>
    </message>
</context>
<context>
    <name>kelvane::adecrypt</name>
    <message>
        <source>Enter Password for Decrypting:</source>
        <translation>Passwort zum Entschlüsseln:</translation>
    </message>
    <message>
        <source>Decrypt!</source>
        <translation>Entschlüsseln!</translation>
    </message>
    <message>
        <source>Compressed After Encrypting</source>
        <translation>Nach dem Verschlüsseln gepackt</translation>
    </message>
    <message>
        <source>Decrypting........</source>
        <translation>Entschlüsseln........</translation>
    </message>
    <message>
        <source>You Have Not Specified a Valid Password!</source>
        <translation>Sie haben kein gültiges Passwort angegeben!</translation>
    </message>
    <message>
        <source>Do You Want To Continue?</source>
        <translation>Möchten Sie fortfahren?</translation>
    </message>
</context>
<context>
    <name>kelvane::aencrypt</name>
    <message>
        <source>Enter An Encryption Password:</source>
        <translation>Passwort zum Verschlüsseln:</translation>
    </message>
    <message>
        <source>Encrypt!</source>
        <translation>Verschlüsseln!</translation>
    </message>
    <message>
        <source>Compress After Encrypting</source>
        <translation>Nach dem Verschlüsseln packen</translation>
    </message>
    <message>
        <source>Confirm Password:</source>
        <translation>Passwort bestätigen:</translation>
    </message>
    <message>
        <source>Use a password atleast 5 characters long.</source>
        <translation>Passwort mit mindestens 5 Zeichen wählen.</translation>
    </message>
    <message>
        <source>Password is case sensitive. i.e. A is different from a.</source>
        <translation>Groß/klein zählt: A ist nicht gleich a.</translation>
    </message>
    <message>
        <source>The passwords do not match.</source>
        <translation>Die Passwörter stimmen nicht überein.</translation>
    </message>
    <message>
        <source>Encrypting........</source>
        <translation>Verschlüsseln........</translation>
    </message>
    <message>
        <source>You Have Not Specified a Valid Password!</source>
        <translation>Sie haben kein gültiges Passwort angegeben!</translation>
    </message>
    <message>
        <source>Anyone Using Kelvane Will Be Able To Decrypt It</source>
        <translation>Jeder mit Kelvane wird es entschlüsseln können</translation>
    </message>
    <message>
        <source>Do You Want To Continue?</source>
        <translation>Möchten Sie fortfahren?</translation>
    </message>
</context>
<context>
    <name>kelvane::lblEncDec</name>
    <message>
        <source>Encrypting........</source>
        <translation>Verschlüsseln........</translation>
    </message>
</context>
<context>
    <name>kelvane::scramble</name>
    <message>
        <source>Select Word Scrambling</source>
        <translation>Verwürfeln wählen</translation>
    </message>
    <message>
        <source>Document Scramble Type</source>
        <translation>Art des Verwürfelns</translation>
    </message>
    <message>
        <source>Reverse Scramble 1</source>
        <translation>Umkehren 1</translation>
    </message>
    <message>
        <source>Reverse Scramble 2</source>
        <translation>Umkehren 2</translation>
    </message>
    <message>
        <source>Switch Scramble</source>
        <translation>Vertauschen</translation>
    </message>
    <message>
        <source>(Un)Scramble</source>
        <translation>(Ent)würfeln</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Scrambling........</source>
        <translation>Verwürfeln........</translation>
    </message>
</context>
</TS>
