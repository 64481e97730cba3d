#pragma once
// The status line's notes (not found, replaced N, the file grew, ...) go away once they are
// stale: at the next change of the document, or after some seconds, long enough to read them.
// A note that the change itself brought (a paste that replaced characters) stays. The status
// bar's permanent widgets, such as the caret's place and the marks, are not notes.

#include <QObject>
#include <QTimer>

class QFontMetrics;
class QStatusBar;
class QString;

namespace kelvane {

/// `pattern` with `argument` for its %1, the argument elided in its middle so that the sentence
/// fits `room` pixels as `metrics` measure it; only where not even the bare sentence fits is its
/// end elided.
QString fitSentence(const QFontMetrics& metrics, const QString& pattern, const QString& argument,
                    int room);
/// The width `bar` draws a note in: from its start to the first permanent widget that shows.
int noteRoom(const QStatusBar& bar);

class TextEditor;

class StatusNotes : public QObject {
    Q_OBJECT
public:
    StatusNotes(QStatusBar& bar, TextEditor& editor);

    /// A note stays `minimumMs`, or `perCharacterMs` for each of its characters when that is
    /// longer.
    void setLifetime(int minimumMs, int perCharacterMs);
    int lifetimeOf(const QString& note) const;

private:
    void noteChanged(const QString& note);
    void documentChanged();

    QStatusBar& bar_;
    QTimer expiry_;
    int minimumMs_ = 6000;
    int perCharacterMs_ = 70;
    // True until the events of the moment the note was shown in are handled: a change made in
    // the same command as the note is the one it tells of.
    bool fresh_ = false;
};

} // namespace kelvane
