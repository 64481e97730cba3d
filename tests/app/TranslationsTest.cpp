// Translation: the build's template holds the texts the user reads, under the contexts the
// program asks for them in, and a translation for the user's language is found and used.

#include "Translations.h"
#include "Form1.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <QXmlStreamReader>

#include <memory>

using namespace kelvane;
using namespace kelvane::test;

class TranslationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void templateHoldsTheTexts_data();
    void templateHoldsTheTexts();
    void userLanguageIsUsed_data();
    void userLanguageIsUsed();

private:
    QSet<QString> templateEntries_; // "context|source"
};

void TranslationsTest::initTestCase()
{
    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(QStringLiteral(KELVANE_CMAKE),
                {QStringLiteral("--build"), QStringLiteral(KELVANE_BINARY_DIR),
                 QStringLiteral("--target"), QStringLiteral("kelvane_lupdate")});
    QVERIFY(build.waitForFinished(300000));
    QVERIFY2(build.exitCode() == 0, build.readAll().constData());

    QFile ts(QStringLiteral(KELVANE_BINARY_DIR "/app/kelvane.ts"));
    QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.errorString()));
    QXmlStreamReader xml(&ts);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            // A control character is an element of its own (<byte value="xd"/>), left out here.
            templateEntries_.insert(context + u'|' +
                                    xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

void TranslationsTest::cleanup()
{
    // A translator leaves the application when it is destroyed.
    qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
}

void TranslationsTest::templateHoldsTheTexts_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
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
    QVERIFY2(templateEntries_.contains(context + u'|' + source),
             qPrintable(context + QStringLiteral(": ") + source));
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

    QCOMPARE(installTranslations(*qApp, QLocale(language), translationFolders(program.path())),
             translated);
    TextEditor editor;
    std::unique_ptr<QMenu> menu(editor.createContextMenu(nullptr));
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    QVERIFY(
        texts.contains(translated ? QStringLiteral("&Einf\u00fcgen") : QStringLiteral("&Paste")));
    const Form1 form;
    QCOMPARE(form.mnuFile->title(),
             translated ? QStringLiteral("&Datei") : QStringLiteral("&File"));
}

QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
