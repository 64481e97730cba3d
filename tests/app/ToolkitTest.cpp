// The Qt side of the toolkit seam: message boxes with their buttons, default and Escape, and
// file dialogs with the title, filters, initial name and overwrite question they were asked for,
// leaving nothing behind in the settings that Qt keeps for all its programs.

#include "QtToolkit.h"
#include "WindowFixture.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace kelvane;
using namespace kelvane::test;

// Runs QtToolkit's message boxes and file dialogs for real and answers them through a
// ModalWatcher, because each toolkit call blocks until its window ends. A data row gives the
// buttons or flags to ask for. The watcher's first callback checks the open window and its second
// ends it; only then does the toolkit call return the value that is compared last. The two
// metatypes let Toolkit's own types travel through QTest's data columns.
Q_DECLARE_METATYPE(Toolkit::Buttons)
Q_DECLARE_METATYPE(Toolkit::Button)

class ToolkitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void message_data();
    void message();
    void fileDialogs_data();
    void fileDialogs();
};

void ToolkitTest::message_data()
{
    QTest::addColumn<Toolkit::Buttons>("buttons");
    QTest::addColumn<Toolkit::Button>("defaultButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("buttonCount");
    QTest::addColumn<Toolkit::Button>("answer");

    QTest::newRow("Ok, Enter") << Toolkit::Buttons::Ok << Toolkit::Button::Ok << int(Qt::Key_Return)
                               << 1 << Toolkit::Button::Ok;
    // With a single button there is nothing to cancel with, so Escape is expected to give Ok as
    // well.
    QTest::newRow("Ok, Escape") << Toolkit::Buttons::Ok << Toolkit::Button::Ok
                                << int(Qt::Key_Escape) << 1 << Toolkit::Button::Ok;
    QTest::newRow("Yes/No/Cancel, Enter takes the default")
        << Toolkit::Buttons::YesNoCancel << Toolkit::Button::Yes << int(Qt::Key_Return) << 3
        << Toolkit::Button::Yes;
    // The default is Yes, so an Escape that merely took the default would fail this row.
    QTest::newRow("Yes/No/Cancel, Escape is Cancel")
        << Toolkit::Buttons::YesNoCancel << Toolkit::Button::Yes << int(Qt::Key_Escape) << 3
        << Toolkit::Button::Cancel;
    QTest::newRow("Yes/No, Escape is No") << Toolkit::Buttons::YesNo << Toolkit::Button::Yes
                                          << int(Qt::Key_Escape) << 2 << Toolkit::Button::No;
    // Enter has to follow the requested default here: a box that always preferred Yes would pass
    // the Enter row above but not this one.
    QTest::newRow("Yes/No, default No") << Toolkit::Buttons::YesNo << Toolkit::Button::No
                                        << int(Qt::Key_Return) << 2 << Toolkit::Button::No;
}

void ToolkitTest::message()
{
    QFETCH(Toolkit::Buttons, buttons);
    QFETCH(Toolkit::Button, defaultButton);
    QFETCH(int, key);
    QFETCH(int, buttonCount);
    QFETCH(Toolkit::Button, answer);

    QtToolkit toolkit;
    ModalWatcher watcher(
        [&](QWidget* modal) {
            // A failed check leaves only this callback. The watcher still runs the second one, so
            // the box is closed and message() returns.
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Kelvane"));
            // The request below has a CR LF pair, and the box is expected to show it as a single
            // LF.
            QCOMPARE(box->text(), QStringLiteral("first line\nsecond line"));
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            QCOMPARE(box->buttons().size(), buttonCount);
        },
        [&](QWidget* modal) { QTest::keyClick(modal, Qt::Key(key)); });
    const Toolkit::Button pressed =
        toolkit.message(nullptr, {QStringLiteral("first line\r\nsecond line"),
                                  QStringLiteral("Kelvane"), buttons, defaultButton});
    // Without this, a call that showed no box would skip the checks in the callback unnoticed.
    QCOMPARE(watcher.seen(), 1);
    QCOMPARE(pressed, answer);
}

void ToolkitTest::fileDialogs_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("confirmOverwrite");
    QTest::newRow("open") << false << false;
    QTest::newRow("save, asking before replacing") << true << true;
    QTest::newRow("save, not asking") << true << false;
}

void ToolkitTest::fileDialogs()
{
    QFETCH(bool, save);
    QFETCH(bool, confirmOverwrite);

    // Declared first, so the environment points at the temporary folder before the dialog opens
    // and until everything below is destroyed.
    const TestHome home; // where Qt's own settings would be written
    QTemporaryDir dir;
    const QString initial = dir.filePath(QStringLiteral("notes.txt"));
    writeAll(initial, "x");
    const Toolkit::FileRequest request{QStringLiteral("Title of the dialog"),
                                       strings({"Text Files (*.txt *.dat)", "All Files (*)"}),
                                       initial, confirmOverwrite};
    QtToolkit toolkit;
    ModalWatcher watcher(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), request.title);
            QCOMPARE(dialog->nameFilters(), request.filters);
            QCOMPARE(dialog->selectedNameFilter(), request.filters.first());
            QCOMPARE(dialog->acceptMode(),
                     save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            // The request asks for the question while Qt's option suppresses it, hence the
            // negation. The open row passes false, so the option is expected to be set there too.
            QCOMPARE(dialog->testOption(QFileDialog::DontConfirmOverwrite), !confirmOverwrite);
            // The request carries a full file path; the dialog has to open in the folder of that
            // file.
            QCOMPARE(dialog->directory().absolutePath(), dir.path());
        },
        [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    const std::optional<QString> chosen =
        save ? toolkit.saveFileName(nullptr, request) : toolkit.openFileName(nullptr, request);
    QCOMPARE(watcher.seen(), 1);
    QVERIFY(!chosen); // a cancelled dialog chooses nothing
    // Qt's dialog keeps no folder or history of its own in the user's settings.
    QCOMPARE(home.files(), QStringList());
}

QTEST_MAIN(ToolkitTest)
#include "ToolkitTest.moc"
