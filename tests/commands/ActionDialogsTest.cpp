// The three action dialogs as the user meets them: options and their numbering, the defaults
// and first focus of a new dialog, the Tab order, keys that do nothing, the masked password
// boxes, and the lifecycle (the buttons hide with the values kept, the title-bar button
// destroys, and the next dialog starts afresh).

#include "CommandFixture.h"
#include "Layout.h"
#include "PasswordBox.h"
#include "scramble.h"
#include "ScriptedToolkit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <QAccessible>

#include <algorithm>
#include <memory>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Any kind but the first two gives a scramble. The caller owns the dialog, yet its parent is the
// surface's window, so the surface must be declared first: the dialog then goes before its parent
// can delete it a second time.
ActionDialog* makeDialog(const QString& kind, DocumentSurface& surface)
{
    if (kind == QLatin1String("aencrypt"))
        return new aencrypt(surface);
    if (kind == QLatin1String("adecrypt"))
        return new adecrypt(surface);
    return new scramble(surface);
}

// The row name equals the kind, so a failure report names the dialog concerned.
void addDialogRows()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"aencrypt", "adecrypt", "scramble"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

/// What the user can set in a dialog: the password, the checked option, the tick.
struct Values {
    // Stays empty for a dialog without a Text1.
    QString password;
    // The object name of the checked option, such as "encs(2)": it tells the index, not the
    // caption.
    QString option;
    bool ticked = false;
    // QCOMPARE needs this comparison, and the != in lifecycle() is derived from it.
    friend bool operator==(const Values&, const Values&) = default;
};

// Finds the controls by object name, so one function serves all the kinds; a control that is
// missing leaves its default in place. The confirmation box Text3 is not read.
Values valuesOf(const QWidget* dialog)
{
    Values values;
    if (const auto* box = dialog->findChild<PasswordBox*>(QStringLiteral("Text1")))
        values.password = box->text();
    for (const QRadioButton* option : dialog->findChildren<QRadioButton*>())
        if (option->isChecked())
            values.option = option->objectName();
    if (const auto* check = dialog->findChild<QCheckBox*>(QStringLiteral("Check1")))
        values.ticked = check->isChecked();
    return values;
}

/// Sets every value away from a new dialog's.
void changeValues(QWidget* dialog)
{
    for (PasswordBox* box : dialog->findChildren<PasswordBox*>())
        box->setText(QStringLiteral("kept"));
    // Where a dialog has neither password box nor tick, this option is the only value that
    // changes, so lifecycle() depends on it being a different one from the default.
    dialog->findChildren<QRadioButton*>().back()->setChecked(true);
    if (auto* check = dialog->findChild<QCheckBox*>(QStringLiteral("Check1")))
        check->setChecked(true);
}

// Follows the focus chain once round, beginning at the widget that has the focus. The dialog need
// not be shown, since a hidden window remembers which child was given the focus, but there must be
// such a child.
QStringList tabChain(QWidget* dialog)
{
    QWidget* start = dialog->focusWidget();
    QStringList names;
    QWidget* w = start;
    // The test comes at the end because the walk begins and finishes on the same widget. The limit
    // of 50 names stops a chain that never comes back to its start; the longest one expected has
    // 12.
    do {
        // isVisible() would be false for everything in a dialog not yet shown; isVisibleTo() asks
        // whether the widget would appear along with the dialog.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(dialog))
            names.append(w->objectName());
        w = w->nextInFocusChain();
    } while (w != start && names.size() < 50);
    return names;
}

/// The captions of the options from the top of the dialog down, and their indices.
std::pair<QStringList, QList<int>> optionsTopDown(const OptionArray& options)
{
    std::vector<std::pair<int, QRadioButton*>> sorted(options.begin(), options.end());
    // y() counts from the parent's top edge, so the options must share a parent for this order to
    // mean anything. Two at the same height would come out in no fixed order.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second->y() < b.second->y(); });
    std::pair<QStringList, QList<int>> result;
    for (const auto& [index, button] : sorted) {
        result.first.append(button->text());
        result.second.append(index);
    }
    return result;
}

} // namespace

// The class has no fields: each test builds what it needs locally, so neither tests nor rows
// depend on the order they run in. Qt Test calls a slot ending in _data first to get the rows for
// the test of the same name.
class ActionDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keySizeOptions_data();
    void keySizeOptions();
    void newDialog_data() { addDialogRows(); }
    void newDialog();
    void tabOrder_data();
    void tabOrder();
    void controlsFitTheirDialog_data() { addDialogRows(); }
    void controlsFitTheirDialog();
    void keysDoNothing_data() { addDialogRows(); }
    void keysDoNothing();
    void enterPressesAFocusedButton_data();
    void enterPressesAFocusedButton();
    void lifecycle_data() { addDialogRows(); }
    void lifecycle();
    void passwordBox();
    void passwordBoxesAreNamedByTheirLabels_data();
    void passwordBoxesAreNamedByTheirLabels();
    void scrambleBanner();
};

// The same size has a different index in each dialog: 64 bit is 2 in aencrypt and 0 in adecrypt,
// 2048 bit is 1 and 6. The lists follow the screen from the top, not the numbers.
void ActionDialogsTest::keySizeOptions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("indices");
    QTest::newRow("aencrypt, 2 to 7 then 1")
        << QStringLiteral("aencrypt") << QList<int>{2, 3, 4, 5, 6, 7, 1};
    QTest::newRow("adecrypt, 0 to 6")
        << QStringLiteral("adecrypt") << QList<int>{0, 1, 2, 3, 4, 5, 6};
}

// The seven sizes from the top, each under its dialog's index, in one exclusive group.
void ActionDialogsTest::keySizeOptions()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, indices);
    TestSurface surface;
    std::unique_ptr<ActionDialog> dialog(makeDialog(kind, surface));
    // The casts hold only for the two kinds in the data; a scramble row would end up in the second
    // one and be treated as an adecrypt.
    const OptionArray& encs = kind == QLatin1String("aencrypt")
                                  ? static_cast<aencrypt*>(dialog.get())->encs
                                  : static_cast<adecrypt*>(dialog.get())->encs;
    const auto [captions, order] = optionsTopDown(encs);
    QCOMPARE(captions,
             (QStringList{QStringLiteral("Vornal 64 bit"), QStringLiteral("Vornal 128 bit"),
                          QStringLiteral("Vornal 256 bit"), QStringLiteral("Vornal 512 bit"),
                          QStringLiteral("Vornal 1024 bit"), QStringLiteral("Vornal 1600 bit"),
                          QStringLiteral("Vornal 2048 bit")}));
    QCOMPARE(order, indices);
    for (int index : indices)
        QCOMPARE(encs.at(index)->objectName(), QStringLiteral("encs(%1)").arg(index));

    // The second click must not clear the option, as it would a check box. Position 5 is 1600 bit,
    // so the index expected is 7 in aencrypt and 5 in adecrypt.
    encs.at(indices[5])->click();
    encs.at(indices[5])->click();
    QCOMPARE(checkedIndex(encs), indices[5]);
}

// Empty password, the first option, no tick, the focus where the user starts; a fixed frame
// without minimise and maximise buttons; no button answers Enter.
void ActionDialogsTest::newDialog()
{
    QFETCH(QString, kind);
    TestSurface surface;
    std::unique_ptr<ActionDialog> dialog(makeDialog(kind, surface));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    const Values values = valuesOf(dialog.get());
    QCOMPARE(values.password, QString());
    QCOMPARE(values.ticked, false);
    // The first option is the top one, not the lowest index: aencrypt starts at encs(2), as its
    // encs(1) is the 2048 bit option at the bottom.
    const QString first = kind == QLatin1String("aencrypt")   ? QStringLiteral("encs(2)")
                          : kind == QLatin1String("adecrypt") ? QStringLiteral("encs(0)")
                                                              : QStringLiteral("Option1(1)");
    QCOMPARE(values.option, first);
    const QString focus = kind == QLatin1String("scramble") ? first : QStringLiteral("Text1");
    QCOMPARE(dialog->focusWidget()->objectName(), focus);

    // Equal minimum and maximum sizes are what keep the user from resizing the frame.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(!(dialog->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(dialog->parentWidget(), surface.window());
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // Qt makes push buttons in a dialog autoDefault unless told otherwise, and Enter in a
        // password box would then press one of them. keysDoNothing() relies on both flags being
        // off.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
}

// Each list begins with the widget that has the first focus, because tabChain() starts there.
// Every option is expected as a stop of its own, in an order that differs from one dialog to the
// next.
void ActionDialogsTest::tabOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("chain");
    const auto names = [](std::initializer_list<const char*> list) {
        QStringList result;
        for (const char* name : list)
            result.append(QString::fromLatin1(name));
        return result;
    };
    QTest::newRow("aencrypt") << QStringLiteral("aencrypt")
                              << names({"Text1", "Text3", "Command2", "Command1", "encs(2)",
                                        "encs(3)", "encs(4)", "encs(5)", "encs(6)", "encs(7)",
                                        "encs(1)", "Check1"});
    QTest::newRow("adecrypt") << QStringLiteral("adecrypt")
                              << names({"Text1", "encs(0)", "encs(1)", "encs(2)", "encs(3)",
                                        "encs(4)", "encs(5)", "encs(6)", "Command1", "Command2",
                                        "Check1"});
    QTest::newRow("scramble") << QStringLiteral("scramble")
                              << names({"Option1(1)", "Command1", "Command2", "Option1(2)",
                                        "Option1(3)"});
}

void ActionDialogsTest::tabOrder()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, chain);
    TestSurface surface;
    std::unique_ptr<ActionDialog> dialog(makeDialog(kind, surface));
    QCOMPARE(tabChain(dialog.get()), chain);
}

// Every control that takes the focus lies inside the client area, and the added confirmation
// row sits between the password row and the size group without covering either.
void ActionDialogsTest::controlsFitTheirDialog()
{
    QFETCH(QString, kind);
    TestSurface surface;
    std::unique_ptr<ActionDialog> dialog(makeDialog(kind, surface));
    const QRect area = dialog->rect();
    // geometry() is in the parent's coordinates, so it can be compared with the dialog's rectangle
    // for direct children only.
    for (const QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->focusPolicy() != Qt::NoFocus)
            QVERIFY2(area.contains(control->geometry()), qPrintable(control->objectName()));
    // Null for the other two kinds, which skip the check of the confirmation row.
    if (auto* encrypt = qobject_cast<aencrypt*>(dialog.get())) {
        // The | joins box and label into the smallest rectangle around both, so the gap between
        // them must be free as well.
        const QRect confirm = encrypt->Text3->geometry() | encrypt->Label4->geometry();
        QVERIFY(!confirm.intersects(encrypt->Text1->geometry()));
        QVERIFY(!confirm.intersects(encrypt->Label2->geometry()));
    }
}

// Enter and Escape neither run the command nor close the dialog.
void ActionDialogsTest::keysDoNothing()
{
    QFETCH(QString, kind);
    ScriptedToolkit toolkit;
    TestSurface surface;
    // Gives a command that did run something to change, which the comparison below would notice.
    surface.setDocument("some text");
    std::unique_ptr<ActionDialog> dialog(makeDialog(kind, surface));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Return and the keypad's Enter are separate keys in Qt. Each key goes to the focused child
    // and then straight to the dialog, in case the child keeps it to itself.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(dialog->focusWidget(), key);
        QTest::keyClick(dialog.get(), key);
    }
    QVERIFY(dialog->isVisible());
    QVERIFY(toolkit.requests().isEmpty());
    QCOMPARE(surface.document(), std::string("some text"));
    QVERIFY(surface.busyCalls.isEmpty());
}

void ActionDialogsTest::enterPressesAFocusedButton_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    for (const char* kind : {"aencrypt", "adecrypt", "scramble"})
        for (const char* button : {"Command1", "Command2"})
            QTest::addRow("%s %s", kind, button)
                << QString::fromLatin1(kind) << QString::fromLatin1(button);
}

// Enter on a focused button does what Space does there: the command runs, or Cancel hides.
void ActionDialogsTest::enterPressesAFocusedButton()
{
    QFETCH(QString, kind);
    QFETCH(QString, button);
    struct Outcome {
        bool visible = true;
        bool changed = false;
        QStringList messages;
    };
    // Builds toolkit, surface and dialog anew for every key, so what one press changed cannot
    // affect the outcome of the next.
    const auto press = [&](Qt::Key key) {
        ScriptedToolkit toolkit;
        toolkit.answer(Toolkit::Button::Ok); // a decryption of plain text is refused
        TestSurface surface;
        surface.setDocument("some text");
        std::unique_ptr<ActionDialog> dialog(makeDialog(kind, surface));
        // Both boxes of aencrypt get the same text, so the confirmation agrees with the password.
        for (PasswordBox* box : dialog->findChildren<PasswordBox*>())
            box->setText(QStringLiteral("secret"));
        dialog->show();
        auto* target = dialog->findChild<QPushButton*>(button);
        target->setFocus();
        QTest::keyClick(target, key);
        return Outcome{dialog->isVisible(), surface.document() != "some text",
                       toolkit.messageTexts()};
    };
    const Outcome space = press(Qt::Key_Space);
    const Outcome enter = press(Qt::Key_Return);
    // Without this check the test would also pass if neither key did anything, since the two
    // outcomes would still be equal.
    QVERIFY(!space.visible || space.changed || !space.messages.isEmpty()); // Space did something
    QCOMPARE(enter.visible, space.visible);
    QCOMPARE(enter.changed, space.changed);
    QCOMPARE(enter.messages, space.messages);
    QCOMPARE(press(Qt::Key_Enter).visible, space.visible);
}

// As the main window uses the dialogs: exec() until a button hides it (the values stay for the
// next showing) or the title-bar button closes it (it goes, and a new one starts afresh).
void ActionDialogsTest::lifecycle()
{
    QFETCH(QString, kind);
    ScriptedToolkit toolkit;
    TestSurface surface;
    // A QPointer turns null when the dialog is deleted, which is how the test sees it go. A
    // unique_ptr would delete it a second time after the close.
    QPointer<ActionDialog> dialog = makeDialog(kind, surface);
    changeValues(dialog);
    const Values changed = valuesOf(dialog);

    // exec() blocks, so the click has to be queued beforehand; it arrives once the dialog's own
    // event loop is running.
    QTimer::singleShot(
        0, dialog, [&] { dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click(); });
    dialog->exec();
    // A deletion asked for with deleteLater() waits for an event loop. Forcing it here makes the
    // next check prove that hiding did not ask for one, and further down that closing did.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(valuesOf(dialog), changed);
    QVERIFY(!surface.progressWindow().isVisible());

    // close() sends the same close event as the title-bar button.
    QTimer::singleShot(0, dialog, [&] { dialog->close(); });
    dialog->exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QVERIFY(surface.busyCalls.isEmpty());
    QVERIFY(toolkit.requests().isEmpty());

    // Shows that nothing is carried over from the dialog destroyed above. For aencrypt the
    // password goes from "kept" back to empty and the tick from true to false.
    std::unique_ptr<ActionDialog> fresh(makeDialog(kind, surface));
    QCOMPARE(valuesOf(fresh.get()).password, QString());
    QVERIFY(valuesOf(fresh.get()) != changed);
}

// Every character shows as '*'; a character outside the code page is refused where it is
// typed; the bytes handed to the engine are the code page's.
void ActionDialogsTest::passwordBox()
{
    PasswordBox box;
    QCOMPARE(box.echoMode(), QLineEdit::Password);
    QCOMPARE(box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box),
             int(u'*'));
    box.show();
    // Six characters typed singly, of which U+0101 and U+4E2D are refused, leaving "a€ b". They
    // are sent as text because the key code plays no part.
    for (QChar c : QStringLiteral("a\u0101\u20ac b\u4e2d"))
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // An insertion with one unsuitable character is refused whole: the "c" does not get in either.
    box.insert(QStringLiteral("c\u0101"));
    QCOMPARE(box.text(), QStringLiteral("a\u20ac b"));
    // The euro sign is the single byte 0x80 here, where UTF-8 would take three. The space also
    // ends the hex escape, which would otherwise swallow the "b".
    QCOMPARE(box.bytes(), std::string("a\x80 b"));
}

void ActionDialogsTest::passwordBoxesAreNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::newRow("encrypt, password") << QStringLiteral("aencrypt") << QStringLiteral("Text1")
                                       << QStringLiteral("Enter An Encryption Password:");
    QTest::newRow("encrypt, confirmation") << QStringLiteral("aencrypt") << QStringLiteral("Text3")
                                           << QStringLiteral("Confirm Password:");
    QTest::newRow("decrypt, password") << QStringLiteral("adecrypt") << QStringLiteral("Text1")
                                       << QStringLiteral("Enter Password for Decrypting:");
}

void ActionDialogsTest::passwordBoxesAreNamedByTheirLabels()
{
    // What a screen reader announces: the label's text, and that the box holds a password.
    QFETCH(QString, kind);
    QFETCH(QString, box);
    QFETCH(QString, name);
    TestSurface surface;
    std::unique_ptr<ActionDialog> dialog(makeDialog(kind, surface));
    auto* field = dialog->findChild<PasswordBox*>(box);
    QVERIFY(field);
    // Qt owns the interface, so the test must not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    // The role is that of an ordinary text field; only this state bit marks the content as a
    // password.
    QVERIFY(iface->state().passwordEdit);
}

void ActionDialogsTest::scrambleBanner()
{
    TestSurface surface;
    scramble dialog(surface);
    // The expected colours come from the dialog's own palette, so the test holds under any theme.
    // The banner is inverted: the dialog's text colour is its background.
    const QPalette dialogColours = dialog.palette();
    // A label does not paint its background by default, and the Window colour set on it would then
    // not show.
    QVERIFY(dialog.Label1->autoFillBackground());
    QCOMPARE(dialog.Label1->palette().color(QPalette::Window),
             dialogColours.color(QPalette::WindowText));
    QCOMPARE(dialog.Label1->palette().color(QPalette::WindowText),
             dialogColours.color(QPalette::HighlightedText));
    QCOMPARE(dialog.Label1->focusPolicy(), Qt::NoFocus);
    // The banner starts 120 twips left of the client area. The expected rectangle is converted
    // against the same dialog, so no pixel sizes are fixed here.
    QCOMPARE(dialog.Label1->geometry(), layout::twipsRect(&dialog, -120, 0, 3735, 255));
}

// Widgets need a QApplication, which this macro creates; the guiless variant would not do.
QTEST_MAIN(ActionDialogsTest)
#include "ActionDialogsTest.moc"
