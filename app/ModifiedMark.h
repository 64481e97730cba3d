#pragma once
// The status bar's mark of unsaved changes: "Modified" while the document has changes that were
// not saved, nothing otherwise. The caption never shows it, so the mark is the one place a
// person (or a screen reader, which reads the label) learns it.

#include <QLabel>

namespace kelvane {

class ModifiedMark : public QLabel {
    Q_OBJECT
public:
    explicit ModifiedMark(QWidget* parent = nullptr);

    /// Shown while `changed`, hidden otherwise.
    void setChanged(bool changed);
    bool isChanged() const { return changed_; }

private:
    bool changed_ = false;
};

} // namespace kelvane
