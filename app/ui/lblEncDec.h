#pragma once
// The progress window shown while a transform runs: borderless, not in the task bar, one label
// (Verdana 14.25 pt bold) and, for runs long enough to need it, a progress bar under the label.
// Created at its first use, afterwards only hidden, never destroyed.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace kelvane {

class lblEncDec : public QWidget {
    Q_OBJECT
public:
    explicit lblEncDec(QWidget* parent = nullptr);

    /// The text of Label1, e.g. "Encrypting........".
    void setText(const QString& text);
    QString text() const;
    /// Shows the bar with done/total; total 0 hides the bar.
    void setProgress(qint64 done, qint64 total);

    QLabel* Label1;

private:
    QProgressBar* bar_;
};

} // namespace kelvane
