// The window's side of the engine's procedures: what it reads from the running dialog, how it
// words failures, and how often it really lets events through.

#include "WindowDocumentHost.h"
#include "CommandFixture.h"
#include "PasswordBox.h"
#include "ScriptedToolkit.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;

// Drives a WindowDocumentHost directly, with a TestSurface as its window and, where messages or
// events matter, a ScriptedToolkit that supplies answers and counts event runs. The tests share no
// state, as each builds its own surface and host. Text crosses between single-byte code page
// characters and Qt's Unicode, so \x80 on one side is matched with the euro sign on the other. The
// macro registers Operation with Qt's meta-type system, which a test data column of that type
// needs.
Q_DECLARE_METATYPE(kelvane::Operation)

class WindowDocumentHostTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheDialogAfresh();
    void failureTitles_data();
    void failureTitles();
    void eventsAtMostEveryInterval();
};

void WindowDocumentHostTest::readsTheDialogAfresh()
{
    TestSurface surface;
    surface.setDocument("doc\r\n\x80");
    PasswordBox box;
    QCheckBox tick;
    WindowDocumentHost host(surface, {&box, &tick, {}});
    QCOMPARE(host.document(), std::string_view("doc\r\n\x80"));
    QCOMPARE(host.password(), std::string());
    QVERIFY(!host.ticked());
    // The host was built while the box was empty and the tick off, so only a read made at the call
    // can give the new values. The euro sign must come back as the single byte 0x80.
    box.setText(QStringLiteral("p\u20ac"));
    tick.setChecked(true);
    QCOMPARE(host.password(), std::string("p\x80"));
    QVERIFY(host.ticked());

    // Without controls the host answers as it does for an empty box and no tick.
    WindowDocumentHost bare(surface);
    QCOMPARE(bare.password(), std::string());
    QVERIFY(!bare.ticked());
}

void WindowDocumentHostTest::failureTitles_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // The texts are compared exactly: a space precedes the line break for encrypting, compressing
    // and scrambling, but not for decrypting and decompressing.
    QTest::newRow("encrypting") << Operation::Encrypting
                                << QStringLiteral("Error while Encrypting. \r\nwhy \u20ac")
                                << QStringLiteral("Vornal - Error");
    QTest::newRow("compressing") << Operation::Compressing
                                 << QStringLiteral("Error while Compressing. \r\nwhy \u20ac")
                                 << QStringLiteral("Vornal - Error");
    QTest::newRow("decrypting") << Operation::Decrypting
                                << QStringLiteral("Error while Decrypting.\r\nwhy \u20ac")
                                << QStringLiteral("Vornal - Error");
    QTest::newRow("decompressing")
        << Operation::Decompressing << QStringLiteral("Error while Decompressing.\r\nwhy \u20ac")
        << QStringLiteral("Vornal - Error");
    QTest::newRow("scrambling") << Operation::Scrambling
                                << QStringLiteral("Error while Scrambling. \r\nwhy \u20ac")
                                << QStringLiteral("Scrambling - Error");
}

// The engine's message in the code page's characters, under the title of its operation.
void WindowDocumentHostTest::failureTitles()
{
    QFETCH(Operation, operation);
    QFETCH(QString, text);
    QFETCH(QString, title);
    ScriptedToolkit toolkit;
    // The answer must be in place before report_failure puts up its message.
    toolkit.answer(Toolkit::Button::Ok);
    TestSurface surface;
    WindowDocumentHost host(surface);
    host.report_failure(EngineError(operation, Failure::Mismatch, "why \x80"));
    QCOMPARE(toolkit.messageTexts(), QStringList{text});
    QCOMPARE(toolkit.requests()[0].message.title, title);
    QCOMPARE(toolkit.requests()[0].message.buttons, Toolkit::Buttons::Ok);
}

// However often the engine offers, events run at most once per interval, and the progress
// window's bar shows the work done when they do.
void WindowDocumentHostTest::eventsAtMostEveryInterval()
{
    ScriptedToolkit toolkit;
    TestSurface surface;
    WindowDocumentHost host(surface);
    QElapsedTimer clock;
    clock.start();
    int offers = 0;
    while (clock.elapsed() < 5 * WindowDocumentHost::eventInterval) {
        host.process_events(25, 100);
        ++offers;
    }
    // Many offers in the five intervals make the limit below meaningful: a slow loop could keep to
    // it without any throttling.
    QVERIFY(offers > 100);
    QVERIFY(toolkit.processEventsCalls() <= 5);

    const int before = toolkit.processEventsCalls();
    // Sleeping past one interval makes the next offer due, so it must run events exactly once.
    QTest::qSleep(WindowDocumentHost::eventInterval + 5);
    host.process_events(75, 100);
    QCOMPARE(toolkit.processEventsCalls(), before + 1);
    const auto* bar = surface.progressWindow().findChild<QProgressBar*>();
    QVERIFY(bar && !bar->isHidden());
    // Scaled by the bar's own maximum, so the check holds whatever range the bar uses.
    QCOMPARE(bar->value() * 100 / bar->maximum(), 75);
}

QTEST_MAIN(WindowDocumentHostTest)
#include "WindowDocumentHostTest.moc"
