// A decryption that does not fit its text: whatever the cause, the user learns it from one
// message and the document is exactly as it was. When the text fits another key size or
// packing choice, the program offers that choice and, taken, decrypts with it.

#include "CommandFixture.h"
#include "PasswordBox.h"
#include "ScriptedToolkit.h"
#include "Vornaldec.h"

#include <QCheckBox>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;
using Button = Toolkit::Button;

namespace {

// Runs the decrypt dialog on documents that its password, key size or tick does not fit, and on
// one harmless variation, trailing line breaks. Cipher texts come from the engine under the
// password "secret", so the dialog's choices are the only thing a row gets wrong unless it damages
// the text as well. Answers are queued in the toolkit before Command1_Click, in the order the
// questions appear: first the offer of the detected settings, if there is one, then the failure
// message. Afterwards the tests compare the document, the recorded changes and the dialog's
// choices. The sample text mixes line breaks and codes outside ASCII so that a byte altered on the
// way would show.
const std::string plain = "A letter.\r\nWith two lines\n\r and \x80\xff\x01 codes.";

// Works on its own copy, so the caller's cipher text stays intact for other rows. The index counts
// from 0 and must lie inside the text; the length does not change.
std::string damaged(std::string cipher, std::size_t at, char c)
{
    cipher[at] = c;
    return cipher;
}

} // namespace

class DecryptFailuresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { settings_ = std::make_unique<TestSettings>(); }
    void failureLeavesDocument_data();
    void failureLeavesDocument();
    void detectionOffer_data();
    void detectionOffer();
    void lineBreaksAfterTheDigitsAreNotPartOfTheText_data();
    void lineBreaksAfterTheDigitsAreNotPartOfTheText();

private:
    std::unique_ptr<TestSettings> settings_;
};

void DecryptFailuresTest::failureLeavesDocument_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("ticked");
    // Left empty when no offer is expected; the test then queues one answer instead of two.
    QTest::addColumn<QString>("offer");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("saying"); // a part of the message, or empty

    const auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
    // The same text at the same size, differing only in packing, so a row can get the tick wrong
    // on its own.
    const std::string cipher = encryptWithEngine(plain, key_sizes[2], false);
    const std::string packed = encryptWithEngine(plain, key_sizes[2], true);
    const QString decrypting = QStringLiteral("Error while Decrypting.\r\n");
    const QString offer256 = QStringLiteral(
        "This text was encrypted with Vornal 256 bit, not compressed. Decrypt it that "
        "way?");

    // Differs from the real password only in its capital. Size and packing already fit, so there
    // is nothing to offer and the failure message comes alone.
    QTest::newRow("wrong password") << bytes(cipher) << QStringLiteral("Secret") << 2 << false
                                    << QString() << decrypting << QString();
    // Option 4 is 1024 bit while the text is 256 bit, option 2.
    QTest::newRow("wrong key size, offer declined")
        << bytes(cipher) << QStringLiteral("secret") << 4 << false << offer256 << decrypting
        << QString();
    // The size is right and only the tick is wrong, yet the offer is the same, because its wording
    // describes the text and not the user's choice.
    QTest::newRow("ticked for an unpacked text, offer declined")
        << bytes(cipher) << QStringLiteral("secret") << 2 << true << offer256 << decrypting
        << QString();
    QTest::newRow("unticked for a packed text, offer declined")
        << bytes(packed) << QStringLiteral("secret") << 2 << false
        << QStringLiteral(
               "This text was encrypted with Vornal 256 bit, compressed. Decrypt it that way?")
        << decrypting << QString();
    // Digits only, so it is the length that fails here and not the check for letters.
    QTest::newRow("shorter than one wrapped key")
        << QByteArray("12345678") << QStringLiteral("secret") << 0 << false << QString()
        << decrypting << QString();
    // The index counts from 0 but the message counts from 1: in a text of 100 characters the x
    // goes to index 95 and is reported at position 96, which is the size less 4.
    QTest::newRow("letter in the body")
        << bytes(damaged(cipher, cipher.size() - 5, 'x')) << QStringLiteral("secret") << 2 << false
        << QString() << decrypting
        << QStringLiteral("This is not an encrypted text: position %1 holds 'x', where a digit "
                          "must stand.")
               .arg(cipher.size() - 4);
    // Three digits are missing at the end while the size and tick are right, so no other choice is
    // offered.
    QTest::newRow("body cut short")
        << bytes(cipher.substr(0, cipher.size() - 3)) << QStringLiteral("secret") << 2 << false
        << QString() << decrypting << QString();
    // The text holds many characters that are not digits; the message names the first one.
    QTest::newRow("plain text")
        << bytes(plain) << QStringLiteral("secret") << 0 << false << QString() << decrypting
        << QStringLiteral("This is not an encrypted text: position 1 holds 'A', where a digit must "
                          "stand.");
    // The same words as kelvane-cli's for an empty input.
    QTest::newRow("empty document")
        << QByteArray() << QStringLiteral("secret") << 0 << false << QString() << decrypting
        << QStringLiteral("This is not an encrypted text: it is empty.");
    // Has its own wording, distinct from that of a document with nothing in it.
    QTest::newRow("blanks and line breaks only")
        << QByteArray(" \r\n\r\n") << QStringLiteral("secret") << 0 << false << QString()
        << decrypting
        << QStringLiteral("This is not an encrypted text: it holds only blanks and line breaks.");
}

void DecryptFailuresTest::failureLeavesDocument()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, password);
    QFETCH(int, index);
    QFETCH(bool, ticked);
    QFETCH(QString, offer);
    QFETCH(QString, firstLine);
    QFETCH(QString, saying);

    ScriptedToolkit toolkit;
    // The No for the offer must be queued ahead of the Ok, since the offer is asked first.
    if (!offer.isEmpty())
        toolkit.answer(Button::No);
    toolkit.answer(Button::Ok);
    TestSurface surface;
    surface.setDocument(document.toStdString());
    adecrypt decrypt(surface);
    prepare(decrypt, password, index, ticked);
    decrypt.Command1_Click();

    // Nothing left over means that the expected questions were all asked; the count below rules
    // out extra ones.
    QCOMPARE(toolkit.pendingAnswers(), 0);
    const QList<ScriptedToolkit::Request>& asked = toolkit.requests();
    QCOMPARE(asked.size(), offer.isEmpty() ? 1 : 2);
    if (!offer.isEmpty()) {
        QCOMPARE(asked.front().message.text, offer);
        QCOMPARE(asked.front().message.title, QStringLiteral("Kelvane"));
        QCOMPARE(asked.front().message.buttons, Toolkit::Buttons::YesNo);
    }
    // The failure message is the last request whether or not an offer came before it.
    const Toolkit::MessageRequest& failure = asked.back().message;
    QVERIFY2(failure.text.startsWith(firstLine), qPrintable(failure.text));
    // The heading alone is not enough: some explanation has to follow it, even in rows that do not
    // fix its wording.
    QVERIFY(failure.text.size() > firstLine.size());
    if (!saying.isEmpty())
        QVERIFY2(failure.text.contains(saying), qPrintable(failure.text));
    QCOMPARE(failure.title, QStringLiteral("Vornal - Error"));
    QCOMPARE(failure.buttons, Toolkit::Buttons::Ok);

    QCOMPARE(surface.document(), document.toStdString());
    // Comparing the text alone would miss a change that was made and then taken back; the record
    // and the undo history would show it.
    QVERIFY(surface.changes.isEmpty());
    QVERIFY(!surface.editor().isUndoAvailable());
    QVERIFY(!surface.progressWindow().isVisible());
    QVERIFY(!surface.busy);
    // Declining the offer must not move the dialog to the detected settings.
    QCOMPARE(checkedIndex(decrypt.encs), index);
    QCOMPARE(decrypt.Check1->isChecked(), ticked);
}

void DecryptFailuresTest::detectionOffer_data()
{
    QTest::addColumn<int>("encryptedBits");
    QTest::addColumn<bool>("encryptedPacked");
    QTest::addColumn<int>("chosenIndex");
    QTest::addColumn<bool>("chosenTick");
    QTest::addColumn<int>("movedIndex");
    QTest::addColumn<QString>("offer");

    // Both rows get the size and the tick wrong together, once in each direction of packing, so a
    // single offer has to correct both. Option 5 is 1600 bit and option 6 is 2048 bit.
    QTest::newRow("1600 bit, compressed, chosen 64 bit")
        << 1600 << true << 0 << false << 5
        << QStringLiteral(
               "This text was encrypted with Vornal 1600 bit, compressed. Decrypt it that way?");
    QTest::newRow("2048 bit, chosen 1600 bit compressed")
        << 2048 << false << 5 << true << 6
        << QStringLiteral("This text was encrypted with Vornal 2048 bit, not compressed. Decrypt "
                          "it that way?");
}

// Yes decrypts the text the detected way, as one change and one undo step, and moves the
// dialog's choices there so that the next Decrypt starts from them.
void DecryptFailuresTest::detectionOffer()
{
    QFETCH(int, encryptedBits);
    QFETCH(bool, encryptedPacked);
    QFETCH(int, chosenIndex);
    QFETCH(bool, chosenTick);
    QFETCH(int, movedIndex);
    QFETCH(QString, offer);

    ScriptedToolkit toolkit;
    // A single answer is enough, because a successful decryption after the offer shows no further
    // message.
    toolkit.answer(Button::Yes);
    TestSurface surface;
    const std::string cipher =
        encryptWithEngine(plain, *key_size_by_bits(encryptedBits), encryptedPacked);
    surface.setDocument(cipher);
    adecrypt decrypt(surface);
    prepare(decrypt, QStringLiteral("secret"), chosenIndex, chosenTick);
    decrypt.Command1_Click();

    QCOMPARE(toolkit.messageTexts(), QStringList{offer});
    QCOMPARE(toolkit.requests()[0].message.title, QStringLiteral("Kelvane"));
    QCOMPARE(surface.document(), plain);
    // The attempt with the wrong settings leaves no trace: only the decryption that worked counts
    // as a change.
    QCOMPARE(surface.changes.size(), 1);
    QCOMPARE(checkedIndex(decrypt.encs), movedIndex);
    QCOMPARE(decrypt.Check1->isChecked(), encryptedPacked);
    QVERIFY(!surface.progressWindow().isVisible());

    // One step leads straight back to the cipher text, with no state in between.
    surface.editor().undo();
    QCOMPARE(surface.document(), cipher);
}

void DecryptFailuresTest::lineBreaksAfterTheDigitsAreNotPartOfTheText_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    // Mixes blanks, a tab and both styles of line break, so removing just one final line break
    // would not be enough.
    QTest::newRow("blanks, tabs and several line breaks") << QByteArray(" \t \r\n\r\n\n");
}

// A cipher text pasted or loaded with a line break after it decrypts as it is, with no message.
void DecryptFailuresTest::lineBreaksAfterTheDigitsAreNotPartOfTheText()
{
    QFETCH(QByteArray, ending);
    ScriptedToolkit toolkit;
    TestSurface surface;
    // The ending is added after encryption, so it is no part of what was encrypted and must not
    // appear in the result.
    surface.setDocument(encryptWithEngine(plain, key_sizes[2], false) + ending.toStdString());
    adecrypt decrypt(surface);
    prepare(decrypt, QStringLiteral("secret"), 2, false);
    decrypt.Command1_Click();
    // Characters that are not digits bring an error inside the text, but not when they are blanks
    // or line breaks after its end.
    QCOMPARE(toolkit.messageTexts(), QStringList());
    QCOMPARE(surface.document(), plain);
}

// Generates main for this test program; the moc output has to be included after the class because
// Q_OBJECT is used in a source file.
QTEST_MAIN(DecryptFailuresTest)
#include "DecryptFailuresTest.moc"
