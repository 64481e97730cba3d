// Encrypt and Decrypt through their dialogs on a window's document: the key size each option
// gives, the round trip, the password warnings and confirmation, the failures that must leave
// the document as it was, the detection offer, undo and the window's state during a run.

#include "CommandFixture.h"
#include "PasswordBox.h"
#include "ScriptedToolkit.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include "RandomSource.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;
using Button = Toolkit::Button;

// Drives the encrypt and decrypt dialogs against a TestSurface and checks cipher texts with the
// engine directly, so that an error common to both dialogs cannot hide in a round trip. A test
// fills a dialog, triggers Command1, then reads what was recorded: the document, the surface's
// changes and busyCalls, and the toolkit's requests. Answers to message boxes must be queued in
// the ScriptedToolkit before the command runs, because the questions come up inside it. The
// settings file is shared by the tests, so the one that rewrites the fallback password puts the
// default back at its end.
class CipherCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { settings_ = std::make_unique<TestSettings>(); }

    void roundTrip_data();
    void roundTrip();
    void emptyDocument_data();
    void emptyDocument();
    void passwordWarning_data();
    void passwordWarning();
    void passwordsWithoutWarning_data();
    void passwordsWithoutWarning();
    void fallbackPassword();
    void confirmationMismatch();
    void documentsOfEachCharacterSet_data();
    void documentsOfEachCharacterSet();

private:
    // Made in initTestCase, which Qt Test runs once before the first test, so the scratch settings
    // folder is in place before a dialog can look for the fallback password.
    std::unique_ptr<TestSettings> settings_;
};

void CipherCommandsTest::roundTrip_data()
{
    QTest::addColumn<int>("encryptIndex");
    QTest::addColumn<int>("decryptIndex");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("packed");
    struct Row {
        const char* name;
        int encryptIndex, decryptIndex, bits;
    };
    // The two dialogs number their options differently. The decrypt index is the encrypt index
    // less 2, as in 4 and 2 for 256 bit, except for 2048 bit, which is option 1 when encrypting
    // and the last one, 6, when decrypting.
    const Row rows[] = {{"64 bit", 2, 0, 64},           {"128 bit", 3, 1, 128},
                        {"256 bit", 4, 2, 256},         {"512 bit", 5, 3, 512},
                        {"1024 bit", 6, 4, 1024},       {"1600 bit, N 200", 7, 5, 1600},
                        {"2048 bit, N 256", 1, 6, 2048}};
    // Seven sizes, unpacked and then packed, give 14 rows; the suffix keeps their names distinct.
    for (bool packed : {false, true})
        for (const Row& row : rows)
            QTest::addRow("%s%s", row.name, packed ? ", packed" : "")
                << row.encryptIndex << row.decryptIndex << row.bits << packed;
}

// Each option runs its own key size (the cipher text decodes under exactly that size), and
// decrypting through the other dialog restores every byte, lone CRs and LFs included; each
// command is one change, made while the window is busy and no dialog shows, and one undo step.
void CipherCommandsTest::roundTrip()
{
    QFETCH(int, encryptIndex);
    QFETCH(int, decryptIndex);
    QFETCH(int, bits);
    QFETCH(bool, packed);
    // The lookup result is dereferenced unchecked, so a bits value in the table must be one that
    // key_size_by_bits knows.
    const KeySize& size = *key_size_by_bits(bits);

    ScriptedToolkit toolkit;
    TestSurface surface;
    const std::string plain = allCodes();
    surface.setDocument(plain);

    aencrypt encrypt(surface);
    // Must be set before the click, or the recorded change has no dialog whose visibility it could
    // report.
    surface.dialog = &encrypt;
    prepare(encrypt, QStringLiteral("secret"), encryptIndex, packed);
    encrypt.show();
    // A real click on the shown dialog also covers the button's connection to its handler, which a
    // direct call of Command1_Click would bypass.
    QTest::mouseClick(encrypt.Command1, Qt::LeftButton);

    QVERIFY(toolkit.messageTexts().isEmpty());
    QVERIFY(!encrypt.isVisible());
    const std::string cipher = surface.document();
    QCOMPARE(Vornaldec::decrypt_text(cipher, size, "secret", fallback, packed), plain);
    // QCOMPARE leaves the test on failure, so changes[0] below is read only when it exists.
    QCOMPARE(surface.changes.size(), 1);
    QVERIFY(surface.changes[0].busy);
    QVERIFY(surface.changes[0].progressVisible);
    QCOMPARE(surface.changes[0].progressText, QStringLiteral("Encrypting........"));
    QVERIFY(!surface.changes[0].dialogVisible);
    // One true and one false mean that the window was taken and released once for the whole run.
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    QCOMPARE(surface.busyCalls, (QList<bool>{true, false}));
    QVERIFY(!surface.progressWindow().isVisible());
    QVERIFY(!surface.editor().isReadOnly());

    // Forget the encryption's records, so that changes[0] and the busy calls below belong to the
    // decryption alone.
    surface.changes.clear();
    surface.busyCalls.clear();
    adecrypt decrypt(surface);
    // Left pointing at the encrypt dialog, which is hidden by now, the dialogVisible check below
    // would pass whatever the decrypt dialog did.
    surface.dialog = &decrypt;
    prepare(decrypt, QStringLiteral("secret"), decryptIndex, packed);
    decrypt.show();
    QTest::mouseClick(decrypt.Command1, Qt::LeftButton);

    QVERIFY(toolkit.messageTexts().isEmpty());
    QCOMPARE(surface.document(), plain);
    QCOMPARE(surface.changes.size(), 1);
    QVERIFY(surface.changes[0].busy);
    QCOMPARE(surface.changes[0].progressText, QStringLiteral("Decrypting........"));
    QVERIFY(!surface.changes[0].dialogVisible);
    QCOMPARE(surface.busyCalls, (QList<bool>{true, false}));
    QVERIFY(!surface.progressWindow().isVisible());

    // setDocument left no undo step, so the history holds just the two commands: the first undo
    // takes back the decryption, the second the encryption.
    surface.editor().undo();
    QCOMPARE(surface.document(), cipher);
    surface.editor().undo();
    QCOMPARE(surface.document(), plain);
}

void CipherCommandsTest::emptyDocument_data()
{
    QTest::addColumn<bool>("packed");
    QTest::newRow("unpacked") << false;
    QTest::newRow("packed") << true;
}

// An empty document encrypts to the header alone, which decrypts to an empty document.
void CipherCommandsTest::emptyDocument()
{
    QFETCH(bool, packed);
    ScriptedToolkit toolkit;
    TestSurface surface;
    aencrypt encrypt(surface);
    // Option 5 is 512 bit here; the decrypt dialog below reaches the same size with option 3.
    prepare(encrypt, QStringLiteral("secret"), 5, packed);
    encrypt.Command1_Click();
    const std::string header = surface.document();
    // header_length counts digits, so a packed document has to be unpacked before its size can be
    // compared.
    const std::string digits = packed ? Vornaldec::unpack(header) : header;
    QCOMPARE(digits.size(), std::size_t(key_size_by_bits(512)->header_length()));
    QCOMPARE(surface.changes.size(), 1);

    adecrypt decrypt(surface);
    prepare(decrypt, QStringLiteral("secret"), 3, packed);
    decrypt.Command1_Click();
    QVERIFY(toolkit.messageTexts().isEmpty());
    QCOMPARE(surface.document(), std::string());
    // The records are not cleared between the commands, so this counts both: going from empty to
    // the header, and from the header back to empty.
    QCOMPARE(surface.changes.size(), 2);
}

void CipherCommandsTest::passwordWarning_data()
{
    QTest::addColumn<bool>("encrypting");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Button>("answer");
    QTest::addColumn<QString>("text");
    // The encrypt warning has an extra middle line about who could read the result; the decrypt
    // text goes straight to the question.
    const QString encryptWarning = QStringLiteral(
        "You Have Not Specified a Valid Password!\r\nAnyone Using Kelvane Will Be Able To "
        "Decrypt It\r\nDo You Want To Continue?");
    const QString decryptWarning =
        QStringLiteral("You Have Not Specified a Valid Password!\r\nDo You Want To Continue?");
    // Across the four rows each command meets both passwords that count as missing, nothing and a
    // single blank, and both answers that stop it.
    QTest::newRow("encrypt, empty, No") << true << QString() << Button::No << encryptWarning;
    QTest::newRow("encrypt, one blank, Cancel")
        << true << QStringLiteral(" ") << Button::Cancel << encryptWarning;
    QTest::newRow("decrypt, empty, Cancel")
        << false << QString() << Button::Cancel << decryptWarning;
    QTest::newRow("decrypt, one blank, No")
        << false << QStringLiteral(" ") << Button::No << decryptWarning;
}

// No and Cancel stop the command before anything changes: the document, its undo history, the
// dialog's choices; the progress window is hidden again and the window is free.
void CipherCommandsTest::passwordWarning()
{
    QFETCH(bool, encrypting);
    QFETCH(QString, password);
    QFETCH(Button, answer);
    QFETCH(QString, text);

    ScriptedToolkit toolkit;
    toolkit.answer(answer);
    bool progressShownAtWarning = false;
    TestSurface surface;
    // The progress window is hidden again by the time the command returns, so whether it was up
    // during the question can only be seen from inside the request.
    toolkit.onRequest = [&](const ScriptedToolkit::Request&) {
        progressShownAtWarning = surface.progressWindow().isVisible();
    };
    const std::string before = encryptWithEngine("text", key_sizes[1], true);
    surface.setDocument(before);

    // Declared after the surface, so the dialog is destroyed first and never outlives the surface
    // it refers to.
    std::unique_ptr<ActionDialog> dialog;
    if (encrypting) {
        // The concrete pointer is needed because prepare is overloaded on the dialog type;
        // afterwards the base pointer is enough.
        auto* d = new aencrypt(surface);
        prepare(*d, password, 3, true);
        dialog.reset(d);
    } else {
        auto* d = new adecrypt(surface);
        prepare(*d, password, 1, true);
        dialog.reset(d);
    }
    dialog->show();
    // The handler is called by name through the base class. Both objects live in this thread, so
    // the call runs to its end before returning. If the name no longer matched, nothing would run
    // and the request count below would be 0.
    QMetaObject::invokeMethod(dialog.get(), "Command1_Click");

    QCOMPARE(toolkit.requests().size(), 1);
    const Toolkit::MessageRequest& asked = toolkit.requests()[0].message;
    QCOMPARE(asked.text, text);
    QCOMPARE(asked.title, QStringLiteral("Kelvane"));
    QCOMPARE(asked.buttons, Toolkit::Buttons::YesNoCancel);
    QCOMPARE(asked.defaultButton, Button::Yes);
    QVERIFY(progressShownAtWarning);

    QCOMPARE(surface.document(), before);
    QVERIFY(surface.changes.isEmpty());
    QVERIFY(!surface.editor().isUndoAvailable());
    QVERIFY(!surface.progressWindow().isVisible());
    // Stopping at the warning leaves the dialog closed, unlike a password mismatch, which keeps it
    // open.
    QVERIFY(!dialog->isVisible());
    QVERIFY(!surface.busy);
    // Widgets are found by object name since only the base type is at hand; findChild gives null
    // for an unknown name, so these names must match the dialogs'.
    const auto* check = dialog->findChild<QCheckBox*>(QStringLiteral("Check1"));
    QVERIFY(check->isChecked());
    QCOMPARE(dialog->findChild<PasswordBox*>(QStringLiteral("Text1"))->text(), password);
}

void CipherCommandsTest::passwordsWithoutWarning_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("bytes");
    // Only nothing or exactly one blank brings the warning; two blanks already count as a
    // password.
    QTest::newRow("two blanks") << QStringLiteral("  ") << QByteArray("  ");
    QTest::newRow("one letter") << QStringLiteral("a") << QByteArray("a");
    QTest::newRow("case and blanks kept") << QStringLiteral(" Ab ") << QByteArray(" Ab ");
    // In Windows-1252 the euro sign is the single byte 80 hex and e acute is E9, where UTF-8 would
    // need three and two bytes.
    QTest::newRow("code page character")
        << QStringLiteral("\u20ac\u00e9") << QByteArray("\x80\xe9");
}

// Any other password is used as typed, in code-page bytes, without a question.
void CipherCommandsTest::passwordsWithoutWarning()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, bytes);
    ScriptedToolkit toolkit;
    TestSurface surface;
    surface.setDocument("plain text");
    aencrypt encrypt(surface);
    prepare(encrypt, password, 2, false);
    encrypt.Command1_Click();
    QVERIFY(toolkit.messageTexts().isEmpty());
    // The engine gets the expected bytes directly, so trimming, changing case or encoding as UTF-8
    // on the dialog's side would make this decryption differ.
    QCOMPARE(Vornaldec::decrypt_text(surface.document(), key_sizes[0], bytes.toStdString(),
                                     fallback, false),
             std::string("plain text"));
}

// Yes to the warning uses the fallback password setting; an empty decrypt box with Yes again
// finds it, and a broken setting is noted once per run when the fallback is used, then the
// default is used.
void CipherCommandsTest::fallbackPassword()
{
    ScriptedToolkit toolkit;
    TestSurface surface;
    surface.setDocument(allCodes());
    settings_->setFallback("otherFallback");

    aencrypt encrypt(surface);
    prepare(encrypt, QString(), 4, true);
    toolkit.answer(Button::Yes);
    encrypt.Command1_Click();
    // Shows that the warning really was asked, since it used up the queued Yes.
    QCOMPARE(toolkit.pendingAnswers(), 0);
    QCOMPARE(Vornaldec::decrypt_text(surface.document(), key_sizes[2], "", "otherFallback", true),
             allCodes());

    adecrypt decrypt(surface);
    // The text was encrypted with an empty box and is decrypted with one blank: both must lead to
    // the same fallback.
    prepare(decrypt, QStringLiteral(" "), 2, true);
    toolkit.answer(Button::Yes);
    decrypt.Command1_Click();
    // Counted since the start of the test: one warning from the encryption and one from the
    // decryption.
    QCOMPARE(toolkit.requests().size(), 2);
    QCOMPARE(surface.document(), allCodes());

    // A broken setting says nothing while a typed password leaves the fallback unused.
    settings_->setFallback("\"\"");
    toolkit.clear();
    prepare(encrypt, QStringLiteral("typed"), 4, true);
    encrypt.Command1_Click();
    QCOMPARE(toolkit.requests().size(), 0);
    QCOMPARE(Vornaldec::decrypt_text(surface.document(), key_sizes[2], "typed", fallback, true),
             allCodes());
    // The last run left a cipher text behind, so start again from the plain one.
    surface.setDocument(allCodes());
    prepare(encrypt, QString(), 4, true);

    // Answers are used in order: Yes for the password warning, then Ok for the note about the
    // setting.
    toolkit.answer(Button::Yes).answer(Button::Ok);
    encrypt.Command1_Click();
    QCOMPARE(toolkit.requests().size(), 2);
    QVERIFY(toolkit.requests()[1].message.text.contains(QStringLiteral("fallbackPassword")));
    QCOMPARE(toolkit.requests()[1].message.title, QStringLiteral("Kelvane"));
    // Here the fallback is the built-in default, which proves that the broken value was not used
    // as a password.
    QCOMPARE(Vornaldec::decrypt_text(surface.document(), key_sizes[2], "", fallback, true),
             allCodes());

    // The decrypt dialog still holds the blank, option 2 and the tick from before. Only one answer
    // is queued and one request expected, because the note about the setting has already been
    // shown and does not come again for this second command.
    toolkit.clear();
    toolkit.answer(Button::Yes);
    decrypt.Command1_Click();
    QCOMPARE(toolkit.requests().size(), 1);
    QCOMPARE(surface.document(), allCodes());
    // Later tests read the same settings file, so the default goes back in.
    settings_->setFallback(QByteArray(default_fallback_password.data()));
}

// Two different passwords: the dialog says so and stays open, nothing runs.
void CipherCommandsTest::confirmationMismatch()
{
    ScriptedToolkit toolkit;
    toolkit.answer(Button::Ok);
    TestSurface surface;
    surface.setDocument("keep me");
    aencrypt encrypt(surface);
    // The boxes are filled by hand because prepare types the same password into both. The two
    // entries share length and letters and differ only in order.
    encrypt.Text1->setText(QStringLiteral("secret"));
    encrypt.Text3->setText(QStringLiteral("secrte"));
    encrypt.show();
    QTest::mouseClick(encrypt.Command1, Qt::LeftButton);

    QCOMPARE(toolkit.messageTexts(), QStringList{QStringLiteral("The passwords do not match.")});
    QCOMPARE(toolkit.requests()[0].message.title, QStringLiteral("Kelvane"));
    QCOMPARE(toolkit.requests()[0].message.buttons, Toolkit::Buttons::Ok);
    QVERIFY(encrypt.isVisible());
    QCOMPARE(surface.document(), std::string("keep me"));
    // The passwords are compared before the window is made busy, so not even a short true and
    // false pair is recorded.
    QVERIFY(surface.busyCalls.isEmpty());
    QVERIFY(!surface.progressWindow().isVisible());
}

// The macro specialises a Qt template, so it stands outside any namespace and ahead of the first
// use of Charset as a test data column.
Q_DECLARE_METATYPE(kelvane::Charset)

void CipherCommandsTest::documentsOfEachCharacterSet_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<Charset>("charset");
    QTest::newRow("UTF-8, LF") << std::string("K\xc3\xb6ln \xe2\x82\xac\n\xd0\x9f\xd1\x80\n")
                               << Charset::Utf8;
    QTest::newRow("UTF-8, CR LF") << std::string("\xe6\x97\xa5\r\ncaf\xc3\xa9\r\n")
                                  << Charset::Utf8;
    // A CR LF, a lone LF and a lone CR in one text, so converting them to a single style would
    // show.
    QTest::newRow("mixed breaks") << std::string("a\r\nb\nc\rd") << Charset::Utf8;
    QTest::newRow("Windows-1252") << std::string("caf\xe9 \x80\r\n") << Charset::Windows1252;
    // The byte FF never occurs in UTF-8, so this text cannot be decoded as its character set
    // claims, yet its bytes must come back unchanged.
    QTest::newRow("not UTF-8, shown in UTF-8") << std::string("caf\xe9\xff\n") << Charset::Utf8;
    QTest::newRow("ASCII, LF") << std::string("plain\ntext\n") << Charset::Utf8;
}

// A document of each character set, encrypted in the window, decrypts with the engine of
// kelvane-cli to the same bytes, and a text the tool encrypted decrypts in the window to them;
// the document keeps its character set through both.
void CipherCommandsTest::documentsOfEachCharacterSet()
{
    QFETCH(std::string, text);
    QFETCH(Charset, charset);
    const KeySize& size = *key_size_by_bits(64);
    ScriptedToolkit toolkit;
    TestSurface surface;
    surface.editor().setCharset(charset);
    surface.setDocument(text);

    aencrypt encrypt(surface);
    surface.dialog = &encrypt;
    prepare(encrypt, QStringLiteral("secret"), 2, false);
    encrypt.show();
    QTest::mouseClick(encrypt.Command1, Qt::LeftButton);
    QCOMPARE(Vornaldec::decrypt_text(surface.document(), size, "secret", fallback, false), text);
    QCOMPARE(surface.editor().charset(), charset);

    SystemRandom random;
    // Replaces the window's own cipher text with one made by the engine, so the second half does
    // not depend on the dialog's encryption.
    surface.setDocument(Vornalenc::encrypt_text(text, size, "secret", fallback, false, random));
    adecrypt decrypt(surface);
    surface.dialog = &decrypt;
    prepare(decrypt, QStringLiteral("secret"), 0, false);
    decrypt.show();
    QTest::mouseClick(decrypt.Command1, Qt::LeftButton);
    QVERIFY(toolkit.messageTexts().isEmpty());
    QCOMPARE(surface.document(), text);
    QCOMPARE(surface.editor().charset(), charset);
}

// Supplies main and runs the private slots as tests. The moc output is included below because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(CipherCommandsTest)
#include "CipherCommandsTest.moc"
