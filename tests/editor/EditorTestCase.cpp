/*
 * Qt Test calls init before and cleanup after each test function, so no editor outlives its test.
 */
#include "EditorTestCase.h"

#include <QTest>

void EditorTestCase::init()
{
    editor = new kelvane::TextEditor;
    editor->resize(400, 300);
    editor->show();
    editor->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
}

void EditorTestCase::cleanup()
{
    delete editor;
    editor = nullptr;
}
