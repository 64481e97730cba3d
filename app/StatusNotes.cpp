#include "StatusNotes.h"

#include "TextEditor.h"

#include <QStatusBar>

#include <algorithm>

namespace kelvane {

StatusNotes::StatusNotes(QStatusBar& bar, TextEditor& editor) : QObject(&bar), bar_(bar)
{
    expiry_.setSingleShot(true);
    connect(&expiry_, &QTimer::timeout, &bar_, &QStatusBar::clearMessage);
    connect(&bar_, &QStatusBar::messageChanged, this, &StatusNotes::noteChanged);
    connect(&editor, &TextEditor::changed, this, &StatusNotes::documentChanged);
}

void StatusNotes::setLifetime(int minimumMs, int perCharacterMs)
{
    minimumMs_ = minimumMs;
    perCharacterMs_ = perCharacterMs;
}

int StatusNotes::lifetimeOf(const QString& note) const
{
    return std::max(minimumMs_, int(std::min<qsizetype>(note.size(), 10000)) * perCharacterMs_);
}

void StatusNotes::noteChanged(const QString& note)
{
    if (note.isEmpty()) {
        expiry_.stop();
        fresh_ = false;
        return;
    }
    expiry_.start(lifetimeOf(note));
    fresh_ = true;
    QTimer::singleShot(0, this, [this] { fresh_ = false; });
}

void StatusNotes::documentChanged()
{
    if (!fresh_ && !bar_.currentMessage().isEmpty())
        bar_.clearMessage();
}

} // namespace kelvane
