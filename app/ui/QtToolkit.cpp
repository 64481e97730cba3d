#include "QtToolkit.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>
#include <QUrl>

namespace kelvane {

namespace {

QMessageBox::StandardButton standardButton(Toolkit::Button button)
{
    switch (button) {
    case Toolkit::Button::Ok:
        return QMessageBox::Ok;
    case Toolkit::Button::Yes:
        return QMessageBox::Yes;
    case Toolkit::Button::No:
        return QMessageBox::No;
    case Toolkit::Button::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

Toolkit::Button toolkitButton(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return Toolkit::Button::Yes;
    case QMessageBox::No:
        return Toolkit::Button::No;
    case QMessageBox::Cancel:
        return Toolkit::Button::Cancel;
    default:
        return Toolkit::Button::Ok;
    }
}

QFileDialog::Options fileDialogOptions(const Toolkit::FileRequest& request)
{
    // Qt's file dialog writes the folder it showed and its folder history into the settings of
    // all Qt programs (QtProject.conf) whenever it is destroyed, and no option of it stops that.
    // The program keeps no trace of the files it opened unless asked to, and keeps what it is
    // asked to in its own file: Qt's is pointed at a place where nothing can be written, and
    // none read. No other setting of the program lives in that scope.
    static const bool settingsMoved = [] {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    Q_UNUSED(settingsMoved);
    QFileDialog::Options options;
    if (!request.confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    return options;
}

std::optional<QString> chosen(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

Toolkit::Button QtToolkit::message(QWidget* parent, const MessageRequest& request)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(request.title);
    // The program words its messages with CR LF between lines; a label wants LF alone.
    box.setText(QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setTextFormat(Qt::PlainText);

    QList<Button> buttons;
    switch (request.buttons) {
    case Buttons::Ok:
        buttons = {Button::Ok};
        break;
    case Buttons::YesNo:
        buttons = {Button::Yes, Button::No};
        break;
    case Buttons::YesNoCancel:
        buttons = {Button::Yes, Button::No, Button::Cancel};
        break;
    }
    for (Button b : buttons)
        box.addButton(standardButton(b));
    box.setDefaultButton(standardButton(
        buttons.contains(request.defaultButton) ? request.defaultButton : buttons.first()));
    box.setEscapeButton(box.button(standardButton(buttons.last())));

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return buttons.last();
    return toolkitButton(box.standardButton(clicked));
}

std::optional<QString> QtToolkit::openFileName(QWidget* parent, const FileRequest& request)
{
    return chosen(QFileDialog::getOpenFileName(parent, request.title, request.initialPath,
                                               request.filters.join(QStringLiteral(";;")), nullptr,
                                               fileDialogOptions(request)));
}

std::optional<QString> QtToolkit::saveFileName(QWidget* parent, const FileRequest& request)
{
    return chosen(QFileDialog::getSaveFileName(parent, request.title, request.initialPath,
                                               request.filters.join(QStringLiteral(";;")), nullptr,
                                               fileDialogOptions(request)));
}

bool QtToolkit::printDialog(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtToolkit::printPreview(QWidget* parent, QPrinter& printer,
                             const std::function<void(QPrinter&)>& paint)
{
    QPrintPreviewDialog dialog(&printer, parent);
    // The pages may take a while, with events let through: meanwhile the dialog's tools, which
    // would ask for the pages again (orientation, page setup, print), are off.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* shown) {
        const QList<QToolBar*> tools = dialog.findChildren<QToolBar*>();
        for (QToolBar* bar : tools)
            bar->setEnabled(false);
        paint(*shown);
        for (QToolBar* bar : tools)
            bar->setEnabled(true);
    });
    dialog.exec();
}

bool QtToolkit::openInViewer(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtToolkit::processEvents()
{
    QCoreApplication::processEvents();
}

} // namespace kelvane
