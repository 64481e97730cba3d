#pragma once
// One run of an action command, from the moment its dialog has hidden itself: the window is
// busy (editor read-only, menus disabled) and the progress window shows the command's text;
// both are undone when the run ends, on every path.

#include "BusyGuard.h"

#include <QString>
#include <QStringList>

namespace kelvane {

class DocumentSurface;

class CommandRun {
public:
    CommandRun(DocumentSurface& surface, const QString& progressText);
    ~CommandRun();
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    /// For a password of nothing or one blank, asks `warning` (lines joined by CR LF, Yes, No,
    /// Cancel, Yes the default); true to go on. Any other password goes on without a question.
    bool acceptPassword(const QString& password, const QStringList& warning);

    /// Lets pending events run once (the progress window shows before the work starts).
    void processEvents();

private:
    DocumentSurface& surface_;
    BusyGuard busy_;
};

} // namespace kelvane
