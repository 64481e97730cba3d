#include "WindowDocumentHost.h"

#include "DocumentSurface.h"
#include "EngineTranslation.h"
#include "lblEncDec.h"
#include "PasswordBox.h"
#include "QtCodePage.h"
#include "Secret.h"
#include "Settings.h"
#include "TextEditor.h"
#include "Toolkit.h"
#include "Vornalenc.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace kelvane {

WindowDocumentHost::WindowDocumentHost(DocumentSurface& surface, Dialog dialog)
    : surface_(surface), password_(dialog.password), tick_(dialog.tick),
      moveChoice_(std::move(dialog.moveChoice))
{
    // Started here because elapsed() has no defined result on a timer that never ran; the first 16
    // ms of a host's life therefore let no events through.
    sinceEvents_.start();
}

WindowDocumentHost::WindowDocumentHost(DocumentSurface& surface)
    : WindowDocumentHost(surface, Dialog{})
{
}

std::string_view WindowDocumentHost::document()
{
    return surface_.editor().textView();
}

void WindowDocumentHost::replace_document(std::string text)
{
    surface_.editor().setText(std::move(text));
}

std::string& WindowDocumentHost::scratch()
{
    return surface_.scratch();
}

std::string WindowDocumentHost::password()
{
    // password_ is a QPointer and turns null if the dialog's box is destroyed during event
    // handling; the password then reads as empty.
    return password_ ? password_->bytes() : std::string();
}

std::string WindowDocumentHost::fallback_password()
{
    // The setting is read once per host, so a change to it takes effect with the next host.
    if (!fallback_) {
        FallbackPassword setting = readFallbackPassword();
        // A broken setting is worth one note per run, not one per command, and only when the
        // fallback is really used: the engine asks for it whatever the password is.
        static bool problemShown = false;
        // Held in a Secret so that this extra copy of the typed password is wiped at the end of
        // the block.
        const Secret typed(password());
        // Passing an empty fallback shows whether the typed password suffices: an empty result
        // means the fallback is needed.
        const bool used = effective_password(typed.view(), {}).empty();
        if (!setting.problem.isEmpty() && !problemShown && used) {
            problemShown = true;
            Toolkit::instance().message(surface_.window(),
                                        {setting.problem, QStringLiteral("Kelvane")});
        }
        fallback_ = std::move(setting.bytes);
    }
    return *fallback_;
}

bool WindowDocumentHost::ticked()
{
    // Without a tick box, or once it is destroyed, the answer is false.
    return tick_ && tick_->isChecked();
}

void WindowDocumentHost::report_failure(const EngineError& error)
{
    const QString title =
        error.operation() == Operation::Scrambling
            ? QCoreApplication::translate("WindowDocumentHost", "Scrambling - Error")
            : QCoreApplication::translate("WindowDocumentHost", "Vornal - Error");
    Toolkit::instance().message(surface_.window(), {engineMessage(error), title});
}

void WindowDocumentHost::process_events(std::uint64_t done, std::uint64_t total)
{
    // A call 10 ms after the last pass returns at once; one at 17 ms updates the progress and runs
    // events.
    if (sinceEvents_.elapsed() < eventInterval)
        return;
    surface_.progressWindow().setProgress(qint64(done), qint64(total));
    Toolkit::instance().processEvents();
    // Restarted after the events have run, so time spent in their handlers does not count towards
    // the next interval.
    sinceEvents_.restart();
}

bool WindowDocumentHost::offer_choice(const KeySize& size, bool packed)
{
    QString text =
        QCoreApplication::translate("WindowDocumentHost", "This text was encrypted with ") +
        engineWording(size.caption);
    // Both ways, so that a tick set for a text that is not packed is seen to be wrong.
    text += packed ? QCoreApplication::translate("WindowDocumentHost", ", compressed")
                   : QCoreApplication::translate("WindowDocumentHost", ", not compressed");
    text += QCoreApplication::translate("WindowDocumentHost", ". Decrypt it that way?");
    const Toolkit::Button answer = Toolkit::instance().message(
        surface_.window(),
        {text, QStringLiteral("Kelvane"), Toolkit::Buttons::YesNo, Toolkit::Button::Yes});
    if (answer != Toolkit::Button::Yes)
        return false;
    if (moveChoice_)
        moveChoice_(size, packed);
    return true;
}

} // namespace kelvane
