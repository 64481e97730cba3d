/*
 * Gives the command tests a small window to work on, with helpers that fill in dialogs, produce
 * cipher text and redirect the settings. A dialog reports through setBusy and edits the text
 * editor; each change signal then makes the surface store the busy flag and the visible windows of
 * that moment, which tests read afterwards. Settings must be redirected before a test writes one.
 */
#include "CommandFixture.h"

#include "EveryCode.h"
#include "PasswordBox.h"
#include "RandomSource.h"
#include "Settings.h"
#include "Vornalenc.h"

#include <QCheckBox>
#include <QRadioButton>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace kelvane::test {

TestSurface::TestSurface() : editor_(new TextEditor(&window_))
{
    window_.resize(400, 300);
    QObject::connect(editor_, &TextEditor::changed, editor_, [this] {
        changes.append(
            {busy, progress_.isVisible(), progress_.text(), dialog && dialog->isVisible()});
    });
}

void TestSurface::setBusy(bool value)
{
    busy = value;
    busyCalls.append(value);
    editor_->setReadOnly(value);
}

void TestSurface::setDocument(std::string text)
{
    editor_->setText(std::move(text));
    // Clearing has to follow setText, which may itself add an undo step and a change record.
    editor_->clearUndoHistory();
    changes.clear();
}

std::string allCodes()
{
    return kelvane::test::every_code_text();
}

const std::string fallback(default_fallback_password);

void prepare(aencrypt& dialog, const QString& password, int index, bool packed)
{
    dialog.Text1->setText(password);
    dialog.Text3->setText(password);
    dialog.encs.at(index)->setChecked(true);
    dialog.Check1->setChecked(packed);
}

void prepare(adecrypt& dialog, const QString& password, int index, bool packed)
{
    dialog.Text1->setText(password);
    dialog.encs.at(index)->setChecked(true);
    dialog.Check1->setChecked(packed);
}

int checkedIndex(const OptionArray& options)
{
    for (const auto& [index, button] : options)
        if (button->isChecked())
            return index;
    return -1;
}

std::string encryptWithEngine(std::string_view plain, const KeySize& size, bool packed)
{
    SystemRandom random;
    return Vornalenc::encrypt_text(plain, size, "secret", fallback, packed, random);
}

TestSettings::TestSettings()
{
    // This changes the environment of the whole process.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
}

void TestSettings::setFallback(const QByteArray& iniValue)
{
    const QString path = settingsFilePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure this returns from setFallback only: the test is marked failed, but its caller
    // carries on.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.write("[General]\nfallbackPassword=" + iniValue + "\n");
}

} // namespace kelvane::test
