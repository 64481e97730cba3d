#pragma once
// What the two window benchmarks share: a toolkit that answers for the user, and the sample file.

#include "Toolkit.h"

#include <QString>

#include <deque>

namespace kelvane {

/// Answers the file dialogs from `files` in turn (cancelled once it is empty) and every message
/// box with its default, printing each message to stderr and counting it. Installed for its
/// lifetime.
class LoadToolkit : public Toolkit {
public:
    LoadToolkit();
    ~LoadToolkit() override;
    std::deque<QString> files;
    int messages = 0;

    Button message(QWidget*, const MessageRequest& request) override;
    std::optional<QString> openFileName(QWidget*, const FileRequest&) override;
    std::optional<QString> saveFileName(QWidget*, const FileRequest&) override;
    bool openInViewer(const QString&) override;
    void processEvents() override;

private:
    std::optional<QString> next();
};

/// Writes `size` bytes of text to `path`: a line of letters, a tab and two code-page letters
/// with CR LF, repeated into a block of at least `blockBytes` that is repeated in turn (the
/// line restarts at each block). Stops the program if the file cannot be written.
void writeSample(const QString& path, qint64 size, qint64 blockBytes);

} // namespace kelvane
