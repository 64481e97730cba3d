/*
 * Each dialog call is packed into a Request, handed to take(), and the Answer that comes back is
 * turned into a return value or printer settings. The scripting methods append to one shared
 * queue, so answers must be scripted in the exact order in which the tested code asks, across all
 * kinds of dialog. Construction and destruction swap the global toolkit, so nested instances must
 * be destroyed in reverse order. processEvents() bypasses the script and really runs pending Qt
 * events.
 */
#include "ScriptedToolkit.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QTest>

namespace kelvane::test {

namespace {

QString describe(const ScriptedToolkit::Request& request)
{
    switch (request.kind) {
    case ScriptedToolkit::Kind::Message:
        return QStringLiteral("message box \"%1\" titled \"%2\"")
            .arg(request.message.text, request.message.title);
    case ScriptedToolkit::Kind::OpenFile:
        return QStringLiteral("open dialog \"%1\"").arg(request.file.title);
    case ScriptedToolkit::Kind::SaveFile:
        return QStringLiteral("save dialog \"%1\"").arg(request.file.title);
    case ScriptedToolkit::Kind::Print:
        return QStringLiteral("print dialog");
    case ScriptedToolkit::Kind::PrintPreview:
        return QStringLiteral("print preview");
    case ScriptedToolkit::Kind::Viewer:
        return QStringLiteral("viewer for %1").arg(request.path);
    }
    return {};
}

bool offers(Toolkit::Buttons buttons, Toolkit::Button button)
{
    switch (buttons) {
    case Toolkit::Buttons::Ok:
        return button == Toolkit::Button::Ok;
    case Toolkit::Buttons::YesNo:
        return button == Toolkit::Button::Yes || button == Toolkit::Button::No;
    case Toolkit::Buttons::YesNoCancel:
        // Tested by exclusion: a button added to the enum later would count as offered here.
        return button != Toolkit::Button::Ok;
    }
    return false;
}

Toolkit::Button cautious(Toolkit::Buttons buttons)
{
    switch (buttons) {
    case Toolkit::Buttons::Ok:
        return Toolkit::Button::Ok;
    case Toolkit::Buttons::YesNo:
        return Toolkit::Button::No;
    case Toolkit::Buttons::YesNoCancel:
        return Toolkit::Button::Cancel;
    }
    return Toolkit::Button::Cancel;
}

// Marks the test as failed but, unlike the QFAIL macro, does not return from the caller, so
// callers go on to supply a fallback. The reported location is this line, which is why the text
// has to describe the request.
void fail(const QString& what)
{
    QTest::qFail(qPrintable(QStringLiteral("ScriptedToolkit: ") + what), __FILE__, __LINE__);
}

} // namespace

// The current instance is saved before install() replaces it; afterwards there would be nothing to
// restore.
ScriptedToolkit::ScriptedToolkit() : previous_(&Toolkit::instance())
{
    Toolkit::install(this);
}

ScriptedToolkit::~ScriptedToolkit()
{
    Toolkit::install(previous_);
}

ScriptedToolkit& ScriptedToolkit::answer(Button button)
{
    answers_.append({AnswerKind::Button, button, std::nullopt, false});
    return *this;
}

ScriptedToolkit& ScriptedToolkit::chooseFile(const QString& path)
{
    answers_.append({AnswerKind::File, Button::Ok, path, false});
    return *this;
}

ScriptedToolkit& ScriptedToolkit::cancelFile()
{
    // A cancellation is a File answer without a path, so it takes up a place in the queue like a
    // chosen file.
    answers_.append({AnswerKind::File, Button::Ok, std::nullopt, false});
    return *this;
}

ScriptedToolkit& ScriptedToolkit::printTo(const QString& path, int from, int to)
{
    answers_.append({AnswerKind::Print, Button::Ok, path, false, from, to});
    return *this;
}

ScriptedToolkit& ScriptedToolkit::cancelPrint()
{
    answers_.append({AnswerKind::Print, Button::Ok, std::nullopt, false});
    return *this;
}

ScriptedToolkit& ScriptedToolkit::previewInto(const QString& path)
{
    answers_.append({AnswerKind::PrintPreview, Button::Ok, path, false});
    return *this;
}

ScriptedToolkit& ScriptedToolkit::viewerResult(bool ok)
{
    answers_.append({AnswerKind::Viewer, Button::Ok, std::nullopt, ok});
    return *this;
}

QStringList ScriptedToolkit::messageTexts() const
{
    QStringList texts;
    for (const Request& request : requests_) {
        if (request.kind == Kind::Message)
            texts.append(request.message.text);
    }
    return texts;
}

void ScriptedToolkit::clear()
{
    // onRequest stays set and this object stays installed.
    answers_.clear();
    requests_.clear();
    processEventsCalls_ = 0;
}

std::optional<ScriptedToolkit::Answer> ScriptedToolkit::take(AnswerKind kind,
                                                             const Request& request)
{
    requests_.append(request);
    // The hook runs before the queue is examined, so it can still append the answer to this very
    // request.
    if (onRequest)
        onRequest(request);
    if (answers_.isEmpty()) {
        fail(QStringLiteral("not scripted: ") + describe(request));
        return std::nullopt;
    }
    if (answers_.first().kind != kind) {
        // The mismatched answer stays at the front. With Button, File queued, an open dialog fails
        // and leaves both; a following message box still gets the Button.
        fail(QStringLiteral("the script expected another kind of request than ") +
             describe(request));
        return std::nullopt;
    }
    return answers_.takeFirst();
}

Toolkit::Button ScriptedToolkit::message(QWidget*, const MessageRequest& request)
{
    Request r;
    r.kind = Kind::Message;
    r.message = request;
    const std::optional<Answer> a = take(AnswerKind::Button, r);
    if (!a)
        return cautious(request.buttons);
    // The answer is already consumed here: Yes scripted for an Ok box fails the test, returns Ok
    // and is gone from the queue.
    if (!offers(request.buttons, a->button)) {
        fail(QStringLiteral("the scripted button is not offered by ") + describe(r));
        return cautious(request.buttons);
    }
    return a->button;
}

std::optional<QString> ScriptedToolkit::fileAnswer(Kind kind, const FileRequest& request)
{
    Request r;
    r.kind = kind;
    r.file = request;
    const std::optional<Answer> a = take(AnswerKind::File, r);
    // A scripted cancel and a missing answer both give nullopt, but only the latter has failed the
    // test.
    return a ? a->file : std::nullopt;
}

std::optional<QString> ScriptedToolkit::openFileName(QWidget*, const FileRequest& request)
{
    return fileAnswer(Kind::OpenFile, request);
}

std::optional<QString> ScriptedToolkit::saveFileName(QWidget*, const FileRequest& request)
{
    return fileAnswer(Kind::SaveFile, request);
}

namespace {

void printInto(QPrinter& printer, const QString& path)
{
    // Setting the format explicitly gives a PDF even when the path lacks a .pdf suffix.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

} // namespace

bool ScriptedToolkit::printDialog(QWidget*, QPrinter& printer)
{
    Request r;
    r.kind = Kind::Print;
    const std::optional<Answer> a = take(AnswerKind::Print, r);
    if (!a || !a->file)
        return false;
    printInto(printer, *a->file);
    // With 2 and 3 the printer is limited to pages 2 to 3; a first page of 0 leaves its range
    // untouched, whatever the last page is.
    if (a->fromPage != 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(a->fromPage, a->toPage);
    }
    return true;
}

void ScriptedToolkit::printPreview(QWidget*, QPrinter& printer,
                                   const std::function<void(QPrinter&)>& paint)
{
    Request r;
    r.kind = Kind::PrintPreview;
    const std::optional<Answer> a = take(AnswerKind::PrintPreview, r);
    // Without an answer paint is never called.
    if (!a || !a->file)
        return;
    printInto(printer, *a->file);
    paint(printer);
}

bool ScriptedToolkit::openInViewer(const QString& path)
{
    Request r;
    r.kind = Kind::Viewer;
    r.path = path;
    const std::optional<Answer> a = take(AnswerKind::Viewer, r);
    return a && a->viewerOk;
}

void ScriptedToolkit::processEvents()
{
    ++processEventsCalls_;
    QCoreApplication::processEvents();
}

} // namespace kelvane::test
