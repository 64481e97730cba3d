#pragma once
// A one-line password box: every character shows as "*", and a character the program's code
// page cannot hold is refused as it is typed or pasted, so the box always holds a password
// that the engine can take byte for byte.

#include <QLineEdit>

#include <string>

namespace kelvane {

class PasswordBox : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordBox(QWidget* parent = nullptr);

    /// The text in code-page bytes, exactly as typed.
    std::string bytes() const;
};

} // namespace kelvane
