#pragma once
// The base of the editor widget's tests: each test function gets a fresh editor of 400 × 300
// pixels, shown and with the focus, deleted after it.

#include "TextEditor.h"

#include <QObject>

#include <string>

Q_DECLARE_METATYPE(std::string)

class EditorTestCase : public QObject {
    Q_OBJECT
protected Q_SLOTS:
    void init();
    void cleanup();

protected:
    kelvane::TextEditor* editor = nullptr;
};
