/*
 * Fits a note's text to the room the status bar has for it, and takes the note down again once it
 * is stale. A message the bar shows or loses comes through noteChanged(), which starts or stops
 * the timer; the timer and documentChanged() both end a note by clearing the bar, which leads back
 * to noteChanged() with an empty text.
 */
#include "StatusNotes.h"

#include "TextEditor.h"

#include <QFontMetrics>
#include <QStatusBar>

#include <algorithm>

namespace kelvane {

QString fitSentence(const QFontMetrics& metrics, const QString& pattern, const QString& argument,
                    int room)
{
    const QString whole = pattern.arg(argument);
    if (metrics.horizontalAdvance(whole) <= room)
        return whole;
    // With 200 pixels of room and 150 taken by the sentence without its argument, 50 are left for
    // the argument.
    const int forArgument = room - metrics.horizontalAdvance(pattern.arg(QString()));
    const QString elided = metrics.elidedText(argument, Qt::ElideMiddle, forArgument);
    return elided.isEmpty() ? metrics.elidedText(whole, Qt::ElideRight, room) : pattern.arg(elided);
}

int noteRoom(const QStatusBar& bar)
{
    // The bar draws its note from 6 pixels in to 2 before the first permanent widget (or to 12
    // before its end), and cuts off what does not fit there.
    int end = bar.width() - 12;
    for (const QWidget* item : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (item->isVisible())
            end = std::min(end, item->x() - 2);
    return std::max(end - 6, 0);
}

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
    // With the defaults, 50 characters give 3500 ms, raised to 6000, and 100 give 7000; the cap of
    // 10000 characters bounds the count before it becomes an int.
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
    // A zero timer fires once control is back in the event loop, after the command that showed the
    // note.
    QTimer::singleShot(0, this, [this] { fresh_ = false; });
}

void StatusNotes::documentChanged()
{
    if (!fresh_ && !bar_.currentMessage().isEmpty())
        bar_.clearMessage();
}

} // namespace kelvane
