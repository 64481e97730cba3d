// A file changed by another program is noticed when it happens, by the watch on the file or when
// the window comes back to the front, and File > Reload (F5) reads it again as Open does: the
// save-changes prompt first, one undoable step, the caption as it was.

#include "DiskNotice.h"
#include "FileCommands.h"
#include "Form1.h"
#include "ScriptedToolkit.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace kelvane;
using namespace kelvane::test;
using Button = Toolkit::Button;

class ReloadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changeOnDiskIsNoticed_data();
    void changeOnDiskIsNoticed();
    void ownSavesAreNoChange();
    void reloadReadsTheFileAgain_data();
    void reloadReadsTheFileAgain();
    void reloadKeepsTheCaretsLine_data();
    void reloadKeepsTheCaretsLine();
    void untitledHasNothingToReload();
    void noticeIsReadableInTheWindowsSize_data();
    void noticeIsReadableInTheWindowsSize();
};

namespace {

struct Session {
    explicit Session(const QString& name = QStringLiteral("a.txt")) : name(name)
    {
        writeAll(path(), "saved text");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        toolkit.chooseFile(path());
        form.openFile->trigger();
        QCOMPARE(form.docPath, path());
        toolkit.clear();
        notice = form.statusBar()->findChild<DiskNotice*>(QStringLiteral("diskNotice"));
        QVERIFY(notice);
    }
    QString path() const { return dir.filePath(name); }
    // What the window does when it comes back to the front.
    void activate()
    {
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&form, &activation);
    }
    QToolButton* reloadButton() const
    {
        return notice->findChild<QToolButton*>(QStringLiteral("diskNoticeReload"));
    }

    QString name;
    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    Form1 form;
    DiskNotice* notice = nullptr;
};

} // namespace

void ReloadTest::changeOnDiskIsNoticed_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("byActivation"); // else by the watch on the file
    QTest::addColumn<int>("state");
    const auto changed = int(DiskNotice::State::Changed);
    for (bool byActivation : {true, false}) {
        const char* by = byActivation ? "on activation" : "by the watch";
        const auto row = [&](const char* what, DiskChange how, int state) {
            QTest::addRow("%s, %s", what, by) << int(how) << byActivation << state;
        };
        row("rewritten in the same second", RewrittenInTheSameSecond, changed);
        row("appended to", Appended, changed);
        row("replaced by a rename", ReplacedByRename, changed);
        row("removed", Removed, int(DiskNotice::State::Removed));
        row("replaced by a link to a device", ReplacedByDeviceLink,
            int(DiskNotice::State::NotAFile));
    }
}

void ReloadTest::changeOnDiskIsNoticed()
{
    QFETCH(int, how);
    QFETCH(bool, byActivation);
    QFETCH(int, state);
    Session s;
    s.activate();
    QVERIFY(!s.notice->isVisible());

    changeOnDisk(DiskChange(how), s.path());
    if (byActivation)
        s.activate();
    QTRY_COMPARE(int(s.notice->state()), state);
    QVERIFY(s.notice->isVisible());
    QVERIFY2(s.notice->text().contains(QStringLiteral("a.txt")), qPrintable(s.notice->text()));
    // A name that still stands on disk is not said to be gone.
    QCOMPARE(s.notice->text().contains(QStringLiteral("no longer on disk")),
             state == int(DiskNotice::State::Removed));
    QCOMPARE(s.reloadButton()->isVisible(), state == int(DiskNotice::State::Changed));
    QCOMPARE(s.form.Text1->text(), std::string("saved text")); // nothing read unasked

    // The notice is no note: an edit leaves it, and it says so while the file stays changed.
    s.form.Text1->setText("edited");
    s.activate();
    QVERIFY(s.notice->isVisible());
    if (state != int(DiskNotice::State::Changed))
        return;

    // The notice's button is Reload.
    s.toolkit.answer(Button::No);
    s.reloadButton()->click();
    QCOMPARE(s.toolkit.messageTexts(),
             QStringList{QStringLiteral("Save the Changes Made to %1 ?").arg(s.path())});
    QCOMPARE(QByteArray::fromStdString(s.form.Text1->text()), readAll(s.path()));
    QVERIFY(!s.notice->isVisible());
    s.activate();
    QVERIFY(!s.notice->isVisible());
}

void ReloadTest::ownSavesAreNoChange()
{
    Session s;
    s.form.Text1->setText("edited");
    QVERIFY(s.form.fileCommands().saveFile_Click());
    s.toolkit.chooseFile(s.dir.filePath(QStringLiteral("b.txt")));
    QVERIFY(s.form.fileCommands().saveas_Click());
    // The watch has had its events, and the window came back to the front.
    QTest::qWait(100);
    s.activate();
    QCOMPARE(s.notice->state(), DiskNotice::State::Same);
    QVERIFY(!s.notice->isVisible());
    // What is watched now is the file saved last.
    changeOnDisk(Appended, s.path());
    s.activate();
    QVERIFY(!s.notice->isVisible());
    changeOnDisk(Appended, s.dir.filePath(QStringLiteral("b.txt")));
    s.activate();
    QCOMPARE(s.notice->state(), DiskNotice::State::Changed);
}

void ReloadTest::reloadReadsTheFileAgain_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<QByteArray>("shown"); // the document afterwards
    QTest::addColumn<QByteArray>("onDisk");
    const QByteArray theirs = "THEIR TEXT";
    QTest::newRow("unchanged: read without a question")
        << false << QList<Button>{} << theirs << theirs;
    QTest::newRow("changed, No: theirs read") << true << QList{Button::No} << theirs << theirs;
    QTest::newRow("changed, Cancel: nothing read")
        << true << QList{Button::Cancel} << QByteArray("edited") << theirs;
    // Save asks first whether to write over their change.
    QTest::newRow("changed, Yes, Yes: saved, then read")
        << true << QList{Button::Yes, Button::Yes} << QByteArray("edited") << QByteArray("edited");
    QTest::newRow("changed, Yes, No: not saved, nothing read")
        << true << QList{Button::Yes, Button::No} << QByteArray("edited") << theirs;
}

void ReloadTest::reloadReadsTheFileAgain()
{
    QFETCH(bool, edited);
    QFETCH(QList<Button>, answers);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, onDisk);
    Session s;
    // After Save As the caption writes the version 1.4; Reload keeps it.
    s.toolkit.chooseFile(s.path());
    QVERIFY(s.form.fileCommands().saveas_Click());
    const QString caption = s.form.windowTitle();
    QCOMPARE(caption, QStringLiteral("a.txt - Kelvane 1.4"));
    if (edited)
        s.form.Text1->setText("edited");
    writeAll(s.path(), "THEIR TEXT");
    for (Button answer : answers)
        s.toolkit.answer(answer);

    s.form.Text1->setFocus();
    QTest::keyClick(s.form.Text1, Qt::Key_F5);
    QCOMPARE(s.toolkit.pendingAnswers(), 0);
    QCOMPARE(QByteArray::fromStdString(s.form.Text1->text()), shown);
    QCOMPARE(readAll(s.path()), onDisk);
    QCOMPARE(s.form.windowTitle(), caption);
    const bool read = shown == onDisk;
    QCOMPARE(s.form.docChanged, !read);
    if (!read)
        return;
    QCOMPARE(s.form.docPath, s.path());
    s.activate();
    QVERIFY(!s.notice->isVisible());
    // The reading is one step back to what the window held.
    s.form.Text1->undo();
    QCOMPARE(s.form.Text1->text(), std::string(edited ? "edited" : "saved text"));
    QCOMPARE(s.form.docChanged, true);
}

void ReloadTest::reloadKeepsTheCaretsLine_data()
{
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<std::size_t>("caret");
    QTest::newRow("the line is still there") << QByteArray("1\r\n2\r\n3\r\n4") << std::size_t(6);
    QTest::newRow("fewer lines: the last") << QByteArray("1\r\n2") << std::size_t(3);
}

void ReloadTest::reloadKeepsTheCaretsLine()
{
    QFETCH(QByteArray, theirs);
    QFETCH(std::size_t, caret);
    Session s;
    s.form.Text1->setText("one\r\ntwo\r\nthree");
    QVERIFY(s.form.fileCommands().saveFile_Click());
    s.form.Text1->setCursorPosition(12); // in "three"
    writeAll(s.path(), theirs);
    s.form.fileReload->trigger();
    QCOMPARE(QByteArray::fromStdString(s.form.Text1->text()), theirs);
    QCOMPARE(s.form.Text1->cursorPosition(), caret);
}

void ReloadTest::untitledHasNothingToReload()
{
    ScriptedToolkit toolkit; // any question fails the test
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.fileReload->isEnabled());
    form.Text1->setFocus();
    QTest::keyClick(form.Text1, Qt::Key_F5);
    form.fileCommands().reload_Click();
    QCOMPARE(toolkit.requests().size(), 0);
}

void ReloadTest::noticeIsReadableInTheWindowsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("selected"); // the caret's place then names the selection too
    QTest::newRow("a short name") << QStringLiteral("a.txt") << true;
    const QString longName = QStringLiteral("letter-to-the-housing-cooperative-2026-draft-3.txt");
    QTest::newRow("a long name") << longName << false;
    QTest::newRow("a long name, text selected") << longName << true;
}

// Beside the caret's place of a selection, the notice was cut in the middle of its sentence
// ("a.txt was changed by another progra") in the window's first size.
void ReloadTest::noticeIsReadableInTheWindowsSize()
{
    QFETCH(QString, name);
    QFETCH(bool, selected);
    // A notice with nothing to say once filled its empty text in as a sentence.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QString::arg")));
    Session s(name);
    if (selected)
        s.form.Text1->selectAll();
    changeOnDisk(Appended, s.path());
    s.activate();
    QTRY_VERIFY(s.notice->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QString sentence = QStringLiteral("%1 was changed by another program.").arg(name);
    QCOMPARE(s.notice->text(), sentence);

    const auto* label = s.notice->findChild<QLabel*>(QStringLiteral("diskNoticeText"));
    QVERIFY(label);
    const QString shown = label->text();
    QVERIFY2(shown.endsWith(QStringLiteral(" was changed by another program.")), qPrintable(shown));
    QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width(),
             qPrintable(QStringLiteral("\"%1\" in %2 pixels").arg(shown).arg(label->width())));
    QCOMPARE(label->accessibleName(), sentence);
    // Where the name gave way (the caption still has it), the mark says so.
    QCOMPARE(shown != sentence, shown.contains(QChar(0x2026)));
    const QRect place(label->mapTo(s.form.statusBar(), QPoint(0, 0)), label->size());
    QVERIFY(s.form.statusBar()->rect().contains(place));
}

QTEST_MAIN(ReloadTest)
#include "ReloadTest.moc"
