#pragma once
// The toolkit seam over Qt's message boxes, file and print dialogs and desktop services.

#include "Toolkit.h"

namespace kelvane {

class QtToolkit : public Toolkit {
public:
    Button message(QWidget* parent, const MessageRequest& request) override;
    std::optional<QString> openFileName(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> saveFileName(QWidget* parent, const FileRequest& request) override;
    bool printDialog(QWidget* parent, QPrinter& printer) override;
    void printPreview(QWidget* parent, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint) override;
    bool openInViewer(const QString& path) override;
    void processEvents() override;
};

} // namespace kelvane
