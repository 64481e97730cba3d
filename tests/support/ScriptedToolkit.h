#pragma once
// A toolkit for window tests. It answers message boxes, file dialogs and viewer requests from a
// script, in order, and records every request. A request that the script did not foresee (none
// left, or an answer of the wrong kind) fails the running test through QTest::qFail and gets the
// most cautious answer (Cancel, a cancelled dialog, a viewer that failed).
//
//     ScriptedToolkit toolkit;   // installs itself; puts the one before back when destroyed
//     toolkit.answer(Toolkit::Button::Yes).cancelFile();
//     window.newFile_Click();
//     QCOMPARE(toolkit.requests().size(), 2);
//     QCOMPARE(toolkit.pendingAnswers(), 0);

#include "Toolkit.h"

#include <QList>

#include <functional>

namespace kelvane::test {

class ScriptedToolkit : public Toolkit {
public:
    enum class Kind { Message, OpenFile, SaveFile, Print, PrintPreview, Viewer };

    struct Request {
        Kind kind = Kind::Message;
        MessageRequest message; ///< for Kind::Message
        FileRequest file;       ///< for Kind::OpenFile and Kind::SaveFile
        QString path;           ///< for Kind::Viewer
    };

    ScriptedToolkit();
    ~ScriptedToolkit() override;
    ScriptedToolkit(const ScriptedToolkit&) = delete;
    ScriptedToolkit& operator=(const ScriptedToolkit&) = delete;

    /// The button pressed in the next message box.
    ScriptedToolkit& answer(Button button);
    /// The path chosen in the next open or save dialog.
    ScriptedToolkit& chooseFile(const QString& path);
    /// The next open or save dialog is cancelled.
    ScriptedToolkit& cancelFile();
    /// The next print dialog prints into the PDF file `path`, pages `from` to `to` (from 1;
    /// 0 and 0 for all).
    ScriptedToolkit& printTo(const QString& path, int from = 0, int to = 0);
    /// The next print dialog is cancelled.
    ScriptedToolkit& cancelPrint();
    /// The next print preview paints its pages once, into the PDF file `path`, and is closed.
    ScriptedToolkit& previewInto(const QString& path);
    /// Whether the next viewer request succeeds.
    ScriptedToolkit& viewerResult(bool ok);

    const QList<Request>& requests() const { return requests_; }
    /// The texts of the message boxes asked so far, in order.
    QStringList messageTexts() const;
    int pendingAnswers() const { return int(answers_.size()); }
    int processEventsCalls() const { return processEventsCalls_; }
    /// Forgets the requests and the answers not yet given.
    void clear();

    /// Called with every request before it is answered, e.g. to look at the windows meanwhile.
    std::function<void(const Request&)> onRequest;

    Button message(QWidget* parent, const MessageRequest& request) override;
    std::optional<QString> openFileName(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> saveFileName(QWidget* parent, const FileRequest& request) override;
    bool printDialog(QWidget* parent, QPrinter& printer) override;
    void printPreview(QWidget* parent, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint) override;
    bool openInViewer(const QString& path) override;
    void processEvents() override;

private:
    enum class AnswerKind { Button, File, Print, PrintPreview, Viewer };
    struct Answer {
        AnswerKind kind = AnswerKind::Button;
        Button button = Button::Ok;
        std::optional<QString> file; ///< also the PDF file of a print or a preview
        bool viewerOk = false;
        int fromPage = 0;
        int toPage = 0;
    };

    /// The next answer when it is of `kind`; otherwise fails the test and returns nullopt.
    std::optional<Answer> take(AnswerKind kind, const Request& request);
    std::optional<QString> fileAnswer(Kind kind, const FileRequest& request);

    Toolkit* previous_;
    QList<Answer> answers_;
    QList<Request> requests_;
    int processEventsCalls_ = 0;
};

} // namespace kelvane::test
