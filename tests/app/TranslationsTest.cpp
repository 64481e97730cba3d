// Translation: the build's template holds the texts the user reads, under the contexts the
// program asks for them in, and a translation for the user's language is found and used.

#include "Translations.h"
#include "Form1.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <QXmlStreamReader>

#include <algorithm>

#include <memory>

using namespace kelvane;
using namespace kelvane::test;

// Builds the kelvane_lupdate target once and loads the template it yields into a set of
// "context|source" keys. One test looks up chosen texts in that set, and another walks the whole
// set against the German translation file. The last test does not use the set: it compiles a tiny
// translation of its own, installs it for a locale and reads the texts that a context menu and the
// main window then show. If the set cannot be filled, initTestCase() fails and Qt Test runs none
// of the tests.
class TranslationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void templateHoldsTheTexts_data();
    void templateHoldsTheTexts();
    void everyTextHasItsGermanTranslation();
    void userLanguageIsUsed_data();
    void userLanguageIsUsed();

private:
    QSet<QString> templateEntries_; // "context|source"
};

void TranslationsTest::initTestCase()
{
    QProcess build;
    // Merged, so that readAll() below puts the tool's error output into the failure message too.
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(QStringLiteral(KELVANE_CMAKE),
                {QStringLiteral("--build"), QStringLiteral(KELVANE_BINARY_DIR),
                 QStringLiteral("--target"), QStringLiteral("kelvane_lupdate")});
    // In milliseconds, five minutes in place of Qt's default of 30 seconds. The result is also
    // false when the tool could not be started.
    QVERIFY(build.waitForFinished(300000));
    QVERIFY2(build.exitCode() == 0, build.readAll().constData());

    QFile ts(QStringLiteral(KELVANE_BINARY_DIR "/app/kelvane.ts"));
    QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.errorString()));
    QXmlStreamReader xml(&ts);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A context's name comes before its messages, so the last name read holds for each source
        // until the next one. The reader decodes entities: &amp;File under kelvane::Form1 is
        // stored as "kelvane::Form1|&File".
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            // A control character is an element of its own (<byte value="xd"/>), left out here.
            templateEntries_.insert(context + u'|' +
                                    xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    // The loop ends on malformed XML just as it does at the end of the file; only this check tells
    // a partial set from a full one.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

// Runs after each data row as well, so the German row of userLanguageIsUsed() leaves no translator
// behind for the French one.
void TranslationsTest::cleanup()
{
    // A translator leaves the application when it is destroyed.
    qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
}

void TranslationsTest::templateHoldsTheTexts_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    // The source text doubles as the row's name, so a failing row shows which text is concerned.
    const auto row = [](const char* context, const char* source) {
        QTest::newRow(source) << QString::fromUtf8(context) << QString::fromUtf8(source);
    };
    row("CommandLine", "The text file to open.");
    row("kelvane::Form1", "&File");
    row("kelvane::Form1", "&Clear Recent Files");
    row("kelvane::Form1", "Untitled - Kelvane 1.04");
    row("kelvane::EditCommands", "Select &All");
    row("kelvane::FileCommands", "Text Files (*.txt *.dat)");
    row("kelvane::FileCommands", "Error! Invalid Name.");
    row("kelvane::FindBar", "Match &case");
    row("kelvane::aboutFrm", "About Kelvane");
    row("kelvane::aencrypt", "Encrypt!");
    row("kelvane::aencrypt", "Use a password atleast 5 characters long.");
    row("kelvane::adecrypt", "Enter Password for Decrypting:");
    row("kelvane::PasswordDialog", "Kelvane - Advanced Encryption");
    row("kelvane::scramble", "Switch Scramble");
    row("kelvane::lblEncDec", "Encrypting........");
    row("kelvane::TextEditor", "&Paste");
    row("kelvane::ReadmeWindow", "readme.txt - Kelvane");
    row("WindowDocumentHost", "Vornal - Error");
    row("Settings", "nothing is remembered.");
}

void TranslationsTest::templateHoldsTheTexts()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    // The key has to be put together exactly as in initTestCase(). The match is exact, accelerator
    // included: "File" would not find "&File".
    QVERIFY2(templateEntries_.contains(context + u'|' + source),
             qPrintable(context + QStringLiteral(": ") + source));
}

namespace {

// The arguments (%1, %L2, ...) a text names, sorted; and how many accelerators ('&' before a
// letter) it has.
QStringList argumentsOf(const QString& text)
{
    // Takes one digit after the percent sign. Dropping the L makes "%L1" and "%1" equal, and
    // sorting lets a translation reorder its arguments: "%2 of %1" gives the same list as "%1:
    // %2". Repeats are kept, so an argument used twice has to appear twice in both texts.
    static const QRegularExpression argument(QStringLiteral("%L?\\d"));
    QStringList found;
    for (const QRegularExpressionMatch& m : argument.globalMatch(text))
        found.append(m.captured().remove(u'L'));
    found.sort();
    return found;
}

int acceleratorsOf(const QString& text)
{
    // Only an ampersand directly before a word character counts: "&File" gives 1, "Save && close"
    // gives 0.
    static const QRegularExpression accelerator(QStringLiteral("&(?!&)\\w"));
    int count = 0;
    for (const QRegularExpressionMatch& m : accelerator.globalMatch(text)) {
        Q_UNUSED(m);
        ++count;
    }
    return count;
}

} // namespace

// Every text the template holds has a finished German translation in app/translations, which
// names the same arguments and has an accelerator where the text has one.
void TranslationsTest::everyTextHasItsGermanTranslation()
{
    QFile ts(QStringLiteral(KELVANE_TEST_DATA "/../../app/translations/kelvane_de.ts"));
    QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.errorString()));
    QXmlStreamReader xml(&ts);
    QHash<QString, QString> german; // "context|source" -> translation
    QString context;
    QString source;
    QStringList unfinished;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Within a message the source precedes the translation, so context and source are both
        // current when the translation is reached.
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QLatin1String("translation")) {
            // Any type attribute counts as unfinished, so an entry marked vanished or obsolete is
            // reported as well.
            const bool finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!finished || text.isEmpty())
                unfinished.append(context + u'|' + source);
            german.insert(context + u'|' + source, text);
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(unfinished, QStringList());
    QStringList missing;
    QStringList mismatched;
    // The walk goes from the template to the translations, so a German entry that the template
    // lacks is not reported.
    for (const QString& entry : std::as_const(templateEntries_)) {
        if (!german.contains(entry)) {
            missing.append(entry);
            continue;
        }
        // Takes everything after the first bar, so a source that has a bar of its own stays whole:
        // "ctx|a|b" gives "a|b".
        const QString source = entry.section(u'|', 1);
        const QString translation = german.value(entry);
        // The source's count is capped at 1 but the translation's is not. A source with two
        // accelerators asks for exactly one in German, and a source with none asks for none.
        if (argumentsOf(source) != argumentsOf(translation) ||
            std::min(acceleratorsOf(source), 1) != acceleratorsOf(translation))
            mismatched.append(entry + QStringLiteral(" -> ") + translation);
    }
    // A QSet has no fixed order; sorting keeps the reported difference the same from run to run.
    missing.sort();
    QCOMPARE(missing, QStringList());
    QCOMPARE(mismatched, QStringList());
}

void TranslationsTest::userLanguageIsUsed_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("translated");
    QTest::newRow("the user's language") << QStringLiteral("de_DE") << true;
    QTest::newRow("another language") << QStringLiteral("fr_FR") << false;
}

void TranslationsTest::userLanguageIsUsed()
{
    QFETCH(QString, language);
    QFETCH(bool, translated);
    QTemporaryDir program;
    // The temporary folder plays the program's folder. It only ever gets a German file, so the
    // fr_FR row has nothing to find and must keep the English texts.
    QDir(program.path()).mkpath(QStringLiteral("translations"));
    const QString ts = program.filePath(QStringLiteral("kelvane_de.ts"));
    writeAll(ts, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                 "<TS version=\"2.1\" language=\"de\"><context><name>kelvane::TextEditor</name>"
                 "<message><source>&amp;Paste</source><translation>&amp;Einf\xc3\xbcgen"
                 "</translation></message></context><context><name>kelvane::Form1</name>"
                 "<message><source>&amp;File</source><translation>&amp;Datei</translation>"
                 "</message></context></TS>\n");
    QProcess release;
    release.setProcessChannelMode(QProcess::MergedChannels);
    release.start(QStringLiteral(KELVANE_LRELEASE),
                  {ts, QStringLiteral("-qm"),
                   program.filePath(QStringLiteral("translations/kelvane_de.qm"))});
    QVERIFY(release.waitForFinished(60000));
    QVERIFY2(release.exitCode() == 0, release.readAll().constData());

    // Has to come before the menu and the form are created, because a text is translated at the
    // moment it is asked for. The returned flag must agree with the row.
    QCOMPARE(installTranslations(*qApp, QLocale(language), translationFolders(program.path())),
             translated);
    TextEditor editor;
    std::unique_ptr<QMenu> menu(editor.createContextMenu(nullptr));
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    QVERIFY(
        texts.contains(translated ? QStringLiteral("&Einf\u00fcgen") : QStringLiteral("&Paste")));
    // Checks a second context from the same file, this time in the main window.
    const Form1 form;
    QCOMPARE(form.mnuFile->title(),
             translated ? QStringLiteral("&Datei") : QStringLiteral("&File"));
}

QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
