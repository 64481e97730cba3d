// The window as a German user starts it (LANG=de_DE.UTF-8, which the suite sets for this
// program): its texts from the translation the build compiled, Qt's own (the buttons of its
// message boxes, the names of keys) from qt6-translations-l10n, the engine's messages in German,
// and every caption of the dialogs whole in its German wording.

#include "aboutFrm.h"
#include "adecrypt.h"
#include "aencrypt.h"
#include "EditCommands.h"
#include "FindBar.h"
#include "Form1.h"
#include "PasswordBox.h"
#include "scramble.h"
#include "ScriptedToolkit.h"
#include "TextEditor.h"
#include "Translations.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace kelvane;
using namespace kelvane::test;

// Checks the German wording of the window, its dialogs, Qt's own texts and the engine's error
// messages. The translators are installed once, before the first check, and every later check
// builds its own widgets, so these come up in German from their construction. Two checks compare
// texts word for word; two more show a dialog or the find bar and gather the captions that are cut
// short. The last one runs a failing decryption through a scripted toolkit and reads the message
// it asked for. Slots whose names end in _data supply the rows for the slot of the same name.
class GermanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void menusReadInGerman();
    void qtsOwnTextsAreGerman();
    void captionsAreWholeInGerman_data();
    void captionsAreWholeInGerman();
    void findBarIsWholeInGerman_data();
    void findBarIsWholeInGerman();
    void engineMessagesAreGerman_data();
    void engineMessagesAreGerman();
};

// Qt Test runs this before the other slots and skips them all if it fails, so a missing German
// locale or translation shows up once, here, rather than as a wrong text in each check.
void GermanTest::initTestCase()
{
    QCOMPARE(QLocale().language(), QLocale::German);
    // As the program finds them beside itself: the build's translations folder.
    QVERIFY(installTranslations(*qApp, QLocale(),
                                translationFolders(QStringLiteral(KELVANE_BINARY_DIR "/app"))));
}

void GermanTest::menusReadInGerman()
{
    Form1 form;
    QStringList menus;
    for (const QMenu* menu :
         {form.mnuFile, form.editCommands().mnuEdit, form.mnuView, form.mnuAction, form.mnuHelp})
        menus.append(menu->title());
    // The ampersands are compared too, so this also pins the Alt letters, which must differ within
    // one menu bar: "Akt&ion" takes the i because "&Ansicht" has the A.
    QCOMPARE(menus, strings({"&Datei", "&Bearbeiten", "&Ansicht", "Akt&ion", "&Hilfe"}));
    QStringList file;
    // A separator is an action as well and would add an entry of its own to the list.
    for (const QAction* item : form.mnuFile->actions())
        if (!item->isSeparator())
            file.append(item->text());
    QCOMPARE(file, strings({"&Neu", "Ö&ffnen", "Neu &laden", "&Speichern", "Speichern &unter",
                            "Druck&vorschau …", "&Drucken …", "&Beenden"}));
    QCOMPARE(form.windowTitle(), QStringLiteral("Unbenannt - Kelvane 1.04"));
    QCOMPARE(form.editCommands().findBar().wholeWordsBox->text(),
             QStringLiteral("Nur ganze &Wörter"));
}

void GermanTest::qtsOwnTextsAreGerman()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QStringList buttons;
    // Asked for by role in a fixed order, since the order in which a box lays out its buttons
    // depends on the platform's style. The box need not be shown for this.
    for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        buttons.append(box.button(b)->text());
    QCOMPARE(buttons, strings({"&Ja", "&Nein", "Abbrechen"}));
    // Only NativeText is translated; the portable form of the same key stays "Ctrl+N" in every
    // language.
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText),
             QStringLiteral("Strg+N"));
}

void GermanTest::captionsAreWholeInGerman_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"aencrypt", "adecrypt", "scramble", "aboutFrm"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void GermanTest::captionsAreWholeInGerman()
{
    QFETCH(QString, kind);
    Form1 form;
    // Declared after the form, so the dialog is destroyed before the form it was made for.
    const std::unique_ptr<QDialog> dialog = makeDialog(kind, form);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Counts the captions looked at: without the floor of 4 below, a dialog in which none were
    // found would pass with an empty list.
    int checked = 0;
    const QStringList cut = cutCaptions(*dialog, &checked);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    QVERIFY(checked >= 4);
    // German, not the English they were written in.
    if (kind == QLatin1String("adecrypt"))
        QCOMPARE(dialog->findChild<QRadioButton*>(QStringLiteral("encs(0)"))->text(),
                 QStringLiteral("Vornal 64 Bit"));
}

void GermanTest::findBarIsWholeInGerman_data()
{
    // A width of 0 is the window's first size; 360 pixels a window beside another on a small
    // screen.
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("width");
    QTest::newRow("Suchen") << false << 0;
    QTest::newRow("Ersetzen") << true << 0;
    QTest::newRow("Suchen, narrow") << false << 360;
    QTest::newRow("Ersetzen, narrow") << true << 360;
}

// The bar is measured in an exposed window, in find or replace form as the row says; a failure
// lists the items cut short by name.
void GermanTest::findBarIsWholeInGerman()
{
    QFETCH(bool, replace);
    QFETCH(int, width);
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList cut = findBarItemsCutShort(form, replace, width);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

// Each row's message is only compared as a prefix, so a row can stop before a part that it does
// not pin.
void GermanTest::engineMessagesAreGerman_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // its start, after the first line
    const QByteArray cipher = readAll(QStringLiteral(KELVANE_TEST_DATA "/engine/letter64.cipher"));
    QTest::newRow("not digits") << QByteArray("Hallo") << QStringLiteral("Tr0ub4dor&3")
                                << QStringLiteral("Dies ist kein verschlüsselter Text: An Stelle 1 "
                                                  "steht 'H', wo eine Ziffer stehen muss.");
    // Positions count from 1: in "12 45" the blank is the third character.
    QTest::newRow("a blank among the digits")
        << QByteArray("12 45") << QStringLiteral("Tr0ub4dor&3")
        << QStringLiteral("Dies ist kein verschlüsselter Text: An Stelle 3 steht ein "
                          "Leerzeichen, wo eine Ziffer stehen muss.");
    QTest::newRow("only blanks") << QByteArray(" \r\n") << QStringLiteral("Tr0ub4dor&3")
                                 << QStringLiteral("Dies ist kein verschlüsselter Text: Er "
                                                   "enthält nur Leerzeichen und Zeilenumbrüche.");
    // All four characters are digits, so this gets past the complaint about characters and fails
    // on length instead: 4 digits where the keys alone take 64.
    QTest::newRow("too short") << QByteArray("1234") << QStringLiteral("Tr0ub4dor&3")
                               << QStringLiteral("Der Text endet nach 4 Ziffern, vor den 64 "
                                                 "Ziffern der Schlüssel von Vornal 64 Bit: "
                                                 "Schlüssellänge oder Packen passen nicht zum "
                                                 "Text, oder der Text ist beschädigt.");
    // The password differs in its first letter only. The expected text stops after "Gruppe ",
    // leaving open which group number follows.
    QTest::newRow("a wrong password")
        << cipher << QStringLiteral("Xr0ub4dor&3")
        << QStringLiteral("Passwort, Schlüssellänge oder Packen passen nicht zum Text, oder der "
                          "Text ist beschädigt: Gruppe ");
}

// Runs the dialog's command directly, without showing the dialog; the answer is queued beforehand
// because the message is asked for during that call.
void GermanTest::engineMessagesAreGerman()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, password);
    QFETCH(QString, message);
    ScriptedToolkit toolkit;
    toolkit.answer(Toolkit::Button::Ok);
    Form1 form;
    form.Text1->setText(document.toStdString());
    adecrypt dialog(form, &form);
    dialog.Text1->setText(password);
    // The rows depend on this choice: the "too short" message names 64 bits and its 64 digits of
    // keys.
    dialog.encs.at(0)->setChecked(true); // 64 bits
    dialog.Check1->setChecked(false);
    dialog.Command1_Click();
    // Exactly one message, checked before first() is used, which needs a list that is not empty.
    QCOMPARE(toolkit.requests().size(), 1);
    const Toolkit::MessageRequest& shown = toolkit.requests().first().message;
    QCOMPARE(shown.title, QStringLiteral("Vornal - Fehler"));
    const QString first = QStringLiteral("Fehler beim Entschlüsseln.\r\n");
    QVERIFY2(shown.text.startsWith(first + message), qPrintable(shown.text));
    // None of the engine's English is left.
    for (const char* word : {"group", "position", "digit", "the key", "does not"})
        QVERIFY2(!shown.text.contains(QLatin1String(word)), qPrintable(shown.text));
    // A decryption that fails leaves the document as it was, byte for byte, line breaks included.
    QCOMPARE(form.Text1->text(), document.toStdString());
}

QTEST_MAIN(GermanTest)
#include "GermanTest.moc"
