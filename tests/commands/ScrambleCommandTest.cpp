// "(Un)Scramble" on the window's document: each option runs its own rearrangement, applying
// it again restores the document, each run is one change and one undo step, and the progress
// window shows only while the dialog is hidden.

#include "BusyGuard.h"
#include "CommandFixture.h"
#include "scramble.h"
#include "ScriptedToolkit.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;

class ScrambleCommandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scrambleAndRestore_data();
    void scrambleAndRestore();
    void emptyDocument();
    void procedureHidesProgress();
    void busyGuardsCountPerSurface();
};

void ScrambleCommandTest::scrambleAndRestore_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("scrambled");
    const QByteArray six("ab\r\ncd");
    // The whole text is turned round, code by code, so the CR LF in the middle comes out as LF CR.
    QTest::newRow("Reverse Scramble 1") << 1 << six << QByteArray("dc\n\rba");
    // Each half is reversed in its own place: "ab" with CR becomes CR with "ba", and LF with "cd"
    // becomes "dc" with LF.
    QTest::newRow("Reverse Scramble 2") << 2 << six << QByteArray("\rbadc\n");
    // Neighbours change places in pairs: "ab" gives "ba", CR LF gives LF CR and "cd" gives "dc".
    QTest::newRow("Switch Scramble") << 3 << six << QByteArray("ba\n\rdc");
    QTest::newRow("Switch Scramble splits an inner CR LF")
        << 3 << QByteArray("a\r\nb") << QByteArray("\rab\n");
    // With five codes the first half takes two and the second three: "ab" becomes "ba" and "cde"
    // becomes "edc". Cutting at the same place again is what makes a second run restore the text.
    QTest::newRow("Reverse Scramble 2, odd length")
        << 2 << QByteArray("abcde") << QByteArray("baedc");
    const std::string codes = allCodes();
    QTest::newRow("Reverse Scramble 1, every code")
        << 1 << QByteArray::fromStdString(codes)
        << QByteArray::fromStdString(std::string(codes.rbegin(), codes.rend()));
}

void ScrambleCommandTest::scrambleAndRestore()
{
    QFETCH(int, option);
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, scrambled);

    ScriptedToolkit toolkit;
    TestSurface surface;
    surface.setDocument(document.toStdString());
    scramble dialog(surface);
    surface.dialog = &dialog;
    dialog.Option1.at(option)->click();
    dialog.show();
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);

    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.Option1.at(option)->isChecked());
    QCOMPARE(surface.document(), scrambled.toStdString());
    QCOMPARE(surface.changes.size(), 1);
    QVERIFY(surface.changes[0].busy);
    QVERIFY(surface.changes[0].progressVisible);
    QCOMPARE(surface.changes[0].progressText, QStringLiteral("Scrambling........"));
    QVERIFY(!surface.changes[0].dialogVisible);
    QVERIFY(!surface.progressWindow().isVisible());
    QVERIFY(!surface.busy);
    // The command must let events through at least once, which gives the progress window a chance
    // to paint.
    QVERIFY(toolkit.processEventsCalls() >= 1);

    // The first run hid the dialog but kept its option, so showing it and clicking again applies
    // the same rearrangement to the scrambled text.
    dialog.show();
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    QCOMPARE(surface.document(), document.toStdString());
    // The records are not cleared in between, so two means one change for each run.
    QCOMPARE(surface.changes.size(), 2);

    surface.editor().undo();
    QCOMPARE(surface.document(), scrambled.toStdString());
    surface.editor().undo();
    QCOMPARE(surface.document(), document.toStdString());
    QVERIFY(toolkit.requests().isEmpty());
}

// An empty document stays empty without a message; the progress window came and went.
void ScrambleCommandTest::emptyDocument()
{
    ScriptedToolkit toolkit;
    TestSurface surface;
    scramble dialog(surface);
    for (int option = 1; option <= 3; ++option) {
        dialog.Option1.at(option)->setChecked(true);
        dialog.Command1_Click();
        QCOMPARE(surface.document(), std::string());
        QVERIFY(!surface.progressWindow().isVisible());
    }
    QVERIFY(toolkit.requests().isEmpty());
    // Three runs give three pairs: even with nothing to rearrange, each one takes the window and
    // releases it.
    QCOMPARE(surface.busyCalls, (QList<bool>{true, false, true, false, true, false}));
}

// The public procedures work on their own too, and leave the progress window hidden.
void ScrambleCommandTest::procedureHidesProgress()
{
    ScriptedToolkit toolkit;
    TestSurface surface;
    surface.setDocument("abcdef");
    scramble dialog(surface);
    // Shown by hand, because the procedure is called without the command around it. Otherwise the
    // window would be hidden from the start and the check would prove nothing.
    surface.progressWindow().show();
    dialog.scramble_switch();
    QCOMPARE(surface.document(), std::string("badcfe"));
    QVERIFY(!surface.progressWindow().isVisible());
    // This works on the result of the step before: "bad" becomes "dab" and "cfe" becomes "efc".
    // The full reversal that follows turns "dabefc" into "cfebad".
    dialog.scramble_reverse_2();
    QCOMPARE(surface.document(), std::string("dabefc"));
    dialog.scramble_reverse_1();
    QCOMPARE(surface.document(), std::string("cfebad"));
    // Each procedure sets and releases the busy state itself, so a direct caller need not do it.
    QCOMPARE(surface.busyCalls, (QList<bool>{true, false, true, false, true, false}));
}

// The scramble run nests a guard inside its command's; a surface is free again when its own
// outermost guard ends, whatever the guards of another window do meanwhile.
void ScrambleCommandTest::busyGuardsCountPerSurface()
{
    TestSurface first;
    TestSurface second;
    {
        const BusyGuard outer(first);
        {
            const BusyGuard other(second);
            const BusyGuard inner(first);
            QVERIFY(second.busy);
        }
        QVERIFY(first.busy);
        QVERIFY(!second.busy);
    }
    QVERIFY(!first.busy);
    QCOMPARE(first.busyCalls, (QList<bool>{true, false}));
    QCOMPARE(second.busyCalls, (QList<bool>{true, false}));
}

QTEST_MAIN(ScrambleCommandTest)
#include "ScrambleCommandTest.moc"
