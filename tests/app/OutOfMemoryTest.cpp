// Running out of memory in an edit command is a message, and the document stays as it was.
// Every allocation of a megabyte or more fails while a command runs, as on a system whose
// memory the document has nearly filled.

#include "EditCommands.h"
#include "FailingAllocation.h"
#include "FindBar.h"
#include "Form1.h"
#include "ScriptedToolkit.h"
#include "TextEditor.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <cstddef>
#include <memory>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// 1 << 20 is 1048576. It is both the unit of the huge texts and the limit from which allocations
// fail, so one copy of a text of 2 * megabyte bytes is over the limit while the small allocations
// of a message stay below it.
constexpr std::size_t megabyte = 1 << 20;

} // namespace

class OutOfMemoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandSaysSoAndKeepsTheDocument_data();
    void commandSaysSoAndKeepsTheDocument();
    void primarySelectionOfAHugeSelectAllIsNotOffered();
    void copyAndCutOfAHugeSelectionNeedNoCopyOfIt_data();
    void copyAndCutOfAHugeSelectionNeedNoCopyOfIt();
    void saveSaysSoAndKeepsTheFile_data();
    void saveSaysSoAndKeepsTheFile();
};

void OutOfMemoryTest::commandSaysSoAndKeepsTheDocument_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Paste of a huge clipboard") << QStringLiteral("paste");
    QTest::newRow("Find in a document of many pieces") << QStringLiteral("find");
    QTest::newRow("Typing over a huge selection") << QStringLiteral("type");
    QTest::newRow("Undo of a huge paste") << QStringLiteral("undo");
    QTest::newRow("Redo of a huge paste") << QStringLiteral("redo");
}

void OutOfMemoryTest::commandSaysSoAndKeepsTheDocument()
{
    QFETCH(QString, command);
    ScriptedToolkit toolkit;
    Form1 form;
    form.show();
    EditCommands& edit = form.editCommands();
    TextEditor& editor = *form.Text1;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString huge(int(2 * megabyte), QLatin1Char('x'));

    std::string document = "a short letter\r\n";
    if (command == QStringLiteral("type"))
        document = huge.toStdString() + "the end";
    editor.setText(document);
    clipboard->setText(QStringLiteral("on the clipboard"));
    if (command == QStringLiteral("type")) {
        editor.setCursorPosition(0);
        editor.setCursorPosition(2 * megabyte, true);
    } else if (command == QStringLiteral("find")) {
        editor.setText(huge.toStdString());
        editor.setCursorPosition(megabyte);
        QTest::keyClicks(&editor, QStringLiteral("y")); // a second piece
        document = editor.text();
        editor.setCursorPosition(0);
        edit.findBar().setNeedle(QStringLiteral("zzz"));
    } else if (command == QStringLiteral("paste") || command == QStringLiteral("undo") ||
               command == QStringLiteral("redo")) {
        clipboard->setText(huge);
        if (command != QStringLiteral("paste")) {
            edit.editPaste->trigger();
            if (command == QStringLiteral("redo"))
                edit.editUndo->trigger();
            document = editor.text();
        }
    }
    const std::size_t cursor = editor.cursorPosition();
    const QString clipboardBefore = clipboard->text();

    toolkit.answer(Toolkit::Button::Ok);
    failAllocationsFrom = megabyte;
    if (command == QStringLiteral("paste"))
        edit.editPaste->trigger();
    else if (command == QStringLiteral("find"))
        edit.editFindNext->trigger();
    else if (command == QStringLiteral("type"))
        QTest::keyClick(&editor, Qt::Key_Y);
    else if (command == QStringLiteral("undo"))
        edit.editUndo->trigger();
    else
        edit.editRedo->trigger();
    QCoreApplication::processEvents(); // the editor reports its own input once the event is over
    failAllocationsFrom = 0;

    QCOMPARE(toolkit.messageTexts(),
             QStringList{QStringLiteral("There is not enough memory for this.")});
    QCOMPARE(toolkit.requests().first().message.title, QStringLiteral("Kelvane"));
    QCOMPARE(toolkit.pendingAnswers(), 0);
    QVERIFY(editor.text() == document);
    QCOMPARE(editor.cursorPosition(), cursor);
    QCOMPARE(clipboard->text(), clipboardBefore);

    // The buffer and its history still work: the same command with memory enough.
    toolkit.clear();
    if (command == QStringLiteral("type")) {
        QTest::keyClick(&editor, Qt::Key_Y);
        QCOMPARE(editor.text(), std::string("ythe end"));
        edit.editUndo->trigger();
        QVERIFY(editor.text() == document);
    } else if (command == QStringLiteral("undo")) {
        edit.editUndo->trigger();
        QCOMPARE(editor.text(), std::string("a short letter\r\n"));
    }
    QCOMPARE(toolkit.messageTexts(), QStringList());
}

// Select All makes a huge selection the primary selection; another program that asks for it
// then gets nothing rather than the program ending.
void OutOfMemoryTest::primarySelectionOfAHugeSelectAllIsNotOffered()
{
    ScriptedToolkit toolkit;
    Form1 form;
    form.Text1->setText(std::string(2 * megabyte, 'x'));
    form.editCommands().editSelectAll->trigger();
    // The mime data is made with memory enough and owned by the test; what is tried under the
    // limit is the later request for its text.
    const std::unique_ptr<QMimeData> selection(form.Text1->primarySelectionData());
    failAllocationsFrom = megabyte;
    const QByteArray offered = selection->data(QStringLiteral("text/plain"));
    failAllocationsFrom = 0;
    QCOMPARE(offered, QByteArray());
    // The same object gives the full text once memory is back, so a failed request does not spoil
    // later ones.
    QCOMPARE(selection->data(QStringLiteral("text/plain")).size(), qsizetype(2 * megabyte));
    QCOMPARE(form.Text1->size(), 2 * megabyte);
}

void OutOfMemoryTest::copyAndCutOfAHugeSelectionNeedNoCopyOfIt_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("Copy") << false;
    QTest::newRow("Cut") << true;
}

// The clipboard's text is made straight from the buffer in its final form, so a copy of a huge
// selection takes no copy of the bytes nor a UTF-16 text of them (each of which failed here).
void OutOfMemoryTest::copyAndCutOfAHugeSelectionNeedNoCopyOfIt()
{
    QFETCH(bool, cut);
    ScriptedToolkit toolkit;
    Form1 form;
    form.show();
    EditCommands& edit = form.editCommands();
    const std::string huge = std::string(2 * megabyte, 'x') + "\r\nend";
    form.Text1->setText(huge);
    edit.editSelectAll->trigger();
    failAllocationsFrom = megabyte;
    (cut ? edit.editCut : edit.editCopy)->trigger();
    QCoreApplication::processEvents();
    failAllocationsFrom = 0;
    QCOMPARE(toolkit.messageTexts(), QStringList());
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
             QByteArray(2 * megabyte, 'x') + "\nend");
    QCOMPARE(form.Text1->size(), cut ? 0 : huge.size());
}

void OutOfMemoryTest::saveSaysSoAndKeepsTheFile_data()
{
    QTest::addColumn<bool>("closing"); // Yes at the prompt of closing rather than Save
    QTest::newRow("Save") << false;
    QTest::newRow("closing, Yes at the prompt") << true;
}

// A document edited in the middle is in pieces, and saving it needs it in one piece.
void OutOfMemoryTest::saveSaysSoAndKeepsTheFile()
{
    QFETCH(bool, closing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    {
        // The inner scope closes the file, and so flushes it, before the window opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("on disk");
    }
    ScriptedToolkit toolkit;
    Form1 form;
    form.show();
    toolkit.chooseFile(path);
    form.openFile->trigger();
    QCOMPARE(form.docPath, path);
    // Setting the text leaves docPath alone, so Save still goes to a.txt without asking for a
    // name.
    form.Text1->setText(std::string(2 * megabyte, 'x'));
    form.Text1->setCursorPosition(megabyte);
    QTest::keyClicks(form.Text1, QStringLiteral("y"));
    const std::string document = form.Text1->text();
    toolkit.clear();

    // Answers are used in the order queued: the prompt of closing comes before the message about
    // memory.
    if (closing)
        toolkit.answer(Toolkit::Button::Yes);
    toolkit.answer(Toolkit::Button::Ok);
    failAllocationsFrom = megabyte;
    if (closing)
        form.close();
    else
        form.saveFile->trigger();
    failAllocationsFrom = 0;

    QStringList messages;
    if (closing)
        messages.append(QStringLiteral("Save the Changes Made to %1 ?").arg(path));
    messages.append(QStringLiteral("There is not enough memory for this."));
    QCOMPARE(toolkit.messageTexts(), messages);
    QCOMPARE(toolkit.pendingAnswers(), 0);
    // When closing, a failed save has to stop the close too, or the only copy of the document
    // would go with the window.
    QVERIFY(form.isVisible());
    QVERIFY(form.Text1->text() == document);
    QCOMPARE(form.docChanged, true);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The old content has to be intact, so the file must not be truncated before the text to write
    // is at hand.
    QCOMPARE(file.readAll(), QByteArray("on disk"));
}

QTEST_MAIN(OutOfMemoryTest)
#include "OutOfMemoryTest.moc"
