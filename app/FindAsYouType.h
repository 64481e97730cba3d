#pragma once
// Find as the person types: each change of the find bar's text searches again from where the
// search began (the selection's start, or the caret), to the end and then from the start,
// selects the first match and marks every match on screen. On a long text the search goes a
// stretch at a time, with the window's events between the stretches, so typing never waits
// for it; the next key or a change of the document stops it.

#include "TextEditor.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>

namespace kelvane {

class FindAsYouType : public QObject {
    Q_OBJECT
public:
    explicit FindAsYouType(TextEditor& editor, QObject* parent = nullptr);

    /// Stops the search before and searches for `needle`; an empty needle only takes the marks
    /// away and puts the caret back where the search began.
    void search(const QString& needle, TextEditor::FindOptions options);
    /// Stops the search; the marks stay.
    void stop() { steps_.stop(); }
    /// Stops the search and takes the marks away (the find bar closed).
    void clear();
    bool isSearching() const { return steps_.isActive(); }

    /// How much one stretch searches, and how long a step goes on before the window's events
    /// come first again (tests make them small). The key's own step searches one stretch.
    void setSteps(std::size_t stretchBytes, int stepMs);

Q_SIGNALS:
    /// The match is selected.
    void found();
    void notFound(const QString& needle);

private:
    /// Searches stretches until the match or the end has come, or, with `firstStep`, a
    /// stretch's worth of bytes, else `stepMs_`.
    void step(bool firstStep);

    TextEditor& editor_;
    QTimer steps_;
    QString needle_;
    TextEditor::FindOptions options_;
    std::size_t origin_ = 0;
    std::size_t next_ = 0; // where the next stretch starts
    std::size_t end_ = 0;  // where this pass ends: the text's end, then the origin
    bool wrapped_ = false;
    std::size_t stretch_ = std::size_t(4) << 20;
    int stepMs_ = 8;
};

} // namespace kelvane
