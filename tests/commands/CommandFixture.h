#pragma once
// What the action-dialog tests stand on: a main window reduced to what the dialogs reach (a
// real editor, a scratch buffer, a real progress window), recording how busy it was and what
// showed at every change of the document.

#include "adecrypt.h"
#include "aencrypt.h"
#include "DocumentSurface.h"
#include "KeySizes.h"
#include "lblEncDec.h"
#include "TextEditor.h"
#include "Toolkit.h"

#include <QList>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <string>

namespace kelvane::test {

class TestSurface final : public DocumentSurface {
public:
    TestSurface();

    TextEditor& editor() override { return *editor_; }
    std::string& scratch() override { return scratch_; }
    lblEncDec& progressWindow() override { return progress_; }
    void setBusy(bool busy) override;
    QWidget* window() override { return &window_; }

    /// Sets the document as the user's starting point: no undo step, nothing counted.
    void setDocument(std::string text);
    std::string document() const { return editor_->text(); }

    /// What was true when the document changed.
    struct Change {
        bool busy = false;
        bool progressVisible = false;
        QString progressText;
        bool dialogVisible = false;
    };
    QList<Change> changes;
    QList<bool> busyCalls;
    bool busy = false;
    /// The dialog whose visibility each change records.
    QPointer<QWidget> dialog;

private:
    QWidget window_;
    TextEditor* editor_;
    std::string scratch_;
    lblEncDec progress_;
};

/// Every code from 0 to 255, then lone CRs and LFs, an LF CR and a CR LF.
std::string allCodes();

/// The default fallback password, as bytes.
extern const std::string fallback;

/// Types the password (twice for encrypting), selects the option `index` and sets the tick.
void prepare(aencrypt& dialog, const QString& password, int index, bool packed);
void prepare(adecrypt& dialog, const QString& password, int index, bool packed);
/// The index of the checked option.
int checkedIndex(const OptionArray& options);
/// The engine's encryption of `plain` under the password "secret".
std::string encryptWithEngine(std::string_view plain, const KeySize& size, bool packed);

/// Points the settings file at a fresh folder for the test's lifetime.
class TestSettings {
public:
    TestSettings();
    /// Writes fallbackPassword (raw INI text of the value).
    void setFallback(const QByteArray& iniValue);

private:
    QTemporaryDir dir_;
};

} // namespace kelvane::test

Q_DECLARE_METATYPE(kelvane::Toolkit::Button)
