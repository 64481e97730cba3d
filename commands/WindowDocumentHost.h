#pragma once
// The main window's side of the engine's document procedures: the document is the editor's
// content, the password and the tick are read from the dialog that runs the command at the
// moment the engine asks, failures and questions go through the toolkit's message boxes, and
// pending events are let through at most every 16 ms of work.

#include "DocumentHost.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractButton;

namespace kelvane {

class DocumentSurface;
class PasswordBox;

class WindowDocumentHost final : public DocumentHost {
public:
    /// What the running dialog offers. `password` and `tick` may be absent (scrambling);
    /// `moveChoice` moves the dialog's key size and tick after the user took a detected choice.
    struct Dialog {
        PasswordBox* password = nullptr;
        QAbstractButton* tick = nullptr;
        std::function<void(const KeySize& size, bool packed)> moveChoice;
    };

    WindowDocumentHost(DocumentSurface& surface, Dialog dialog);
    /// For a command without password or tick.
    explicit WindowDocumentHost(DocumentSurface& surface);

    std::string_view document() override;
    void replace_document(std::string text) override;
    std::string& scratch() override;
    std::string password() override;
    std::string fallback_password() override;
    bool ticked() override;
    void report_failure(const EngineError& error) override;
    void process_events(std::uint64_t done, std::uint64_t total) override;
    bool offer_choice(const KeySize& size, bool packed) override;

    /// Events are let through when at least this much time has passed since the last time.
    static constexpr int eventInterval = 16; // ms

private:
    DocumentSurface& surface_;
    QPointer<PasswordBox> password_;
    QPointer<QAbstractButton> tick_;
    std::function<void(const KeySize&, bool)> moveChoice_;
    std::optional<std::string> fallback_;
    QElapsedTimer sinceEvents_;
};

} // namespace kelvane
