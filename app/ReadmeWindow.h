#pragma once
// View Readme's own window, for a desktop where no viewer can be started for readme.txt: the
// file's text, read-only, in a fixed-pitch font (its tables are laid out in columns), with a
// Close button. One at a time; View Readme again brings it to the front.

#include <QDialog>

class QPlainTextEdit;

namespace kelvane {

class ReadmeWindow : public QDialog {
    Q_OBJECT
public:
    /// `text` is the readme's content.
    ReadmeWindow(const QString& text, QWidget* parent = nullptr);

    QPlainTextEdit* view;
};

} // namespace kelvane
