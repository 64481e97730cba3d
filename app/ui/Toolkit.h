#pragma once
// The seam between the windows and the platform: every message box, file dialog, print dialog,
// associated viewer and event pump goes through here. The real implementation wraps Qt; tests
// install a scripted one that answers in order and records what was asked.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace kelvane {

class Toolkit {
public:
    enum class Button { Ok, Yes, No, Cancel };
    enum class Buttons { Ok, YesNo, YesNoCancel };

    struct MessageRequest {
        QString text;  ///< lines joined by "\r\n" as the program words them
        QString title; ///< "Kelvane", "Vornal - Error", "Scrambling - Error", ...
        Buttons buttons = Buttons::Ok;
        Button defaultButton = Button::Ok; ///< the first button unless said otherwise
    };

    struct FileRequest {
        QString title;                 ///< "Open File", "Save File As"
        QStringList filters;           ///< e.g. "Text Files (*.txt *.dat)", "All Files (*)"
        QString initialPath;           ///< the name the dialog opens on; may be empty
        bool confirmOverwrite = false; ///< ask before replacing an existing file (save only)
    };

    virtual ~Toolkit() = default;

    /// Modal, no icon. Escape answers Cancel where there is a Cancel button, else No / Ok.
    virtual Button message(QWidget* parent, const MessageRequest& request) = 0;
    /// The chosen full path, or nullopt when the user cancelled.
    virtual std::optional<QString> openFileName(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<QString> saveFileName(QWidget* parent, const FileRequest& request) = 0;
    /// The print dialog, which sets up `printer` (the printer or a PDF file, the pages, the
    /// copies). False when the user cancelled; a toolkit without printing always cancels.
    virtual bool printDialog(QWidget* parent, QPrinter& printer);
    /// The print preview of what `paint` paints onto the printer it is given, until the user
    /// closes it; printing from it paints again onto the printer chosen there. A toolkit without
    /// printing shows nothing.
    virtual void printPreview(QWidget* parent, QPrinter& printer,
                              const std::function<void(QPrinter&)>& paint);
    /// Asks the system to show `path` in the program associated with it. False when it could not.
    virtual bool openInViewer(const QString& path) = 0;
    /// Handles pending input and repainting, then returns.
    virtual void processEvents() = 0;

    /// The toolkit in use: the Qt one unless a test installed another.
    static Toolkit& instance();
    /// Installs `toolkit` (not owned); nullptr goes back to the Qt one.
    static void install(Toolkit* toolkit);
};

} // namespace kelvane
