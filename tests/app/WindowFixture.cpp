#include "WindowFixture.h"

#include "EveryCode.h"

#include <QApplication>
#include <QFile>
#include <QtTest>
#include <QWidget>

namespace kelvane::test {

QStringList strings(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable: ") + path.toUtf8() + ">";
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

QByteArray awkwardBytes()
{
    return QByteArray::fromStdString(kelvane::test::every_code_text());
}

ModalWatcher::ModalWatcher(Step inspect, Step finish)
    : inspect_(std::move(inspect)), finish_(std::move(finish))
{
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
    timer_.start();
}

ModalWatcher::~ModalWatcher() = default;

void ModalWatcher::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    timer_.stop();
    ++seen_;
    if (inspect_)
        inspect_(modal);
    if (finish_)
        finish_(modal);
    else
        modal->close();
}

} // namespace kelvane::test
