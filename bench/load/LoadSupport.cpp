/*
 * Stands in for the user of a window under load and makes the file it works on. The open and the
 * save dialog draw on one queue of paths, so a caller must queue them in the order the dialogs
 * will ask.
 */
#include "LoadSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace kelvane {

LoadToolkit::LoadToolkit()
{
    Toolkit::install(this);
}

LoadToolkit::~LoadToolkit()
{
    Toolkit::install(nullptr);
}

Toolkit::Button LoadToolkit::message(QWidget*, const MessageRequest& request)
{
    ++messages;
    std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
    return request.defaultButton;
}

std::optional<QString> LoadToolkit::openFileName(QWidget*, const FileRequest&)
{
    return next();
}

std::optional<QString> LoadToolkit::saveFileName(QWidget*, const FileRequest&)
{
    return next();
}

bool LoadToolkit::openInViewer(const QString&)
{
    return false;
}

void LoadToolkit::processEvents()
{
    QCoreApplication::processEvents();
}

std::optional<QString> LoadToolkit::next()
{
    if (files.empty())
        return std::nullopt;
    QString f = files.front();
    files.pop_front();
    return f;
}

void writeSample(const QString& path, qint64 size, qint64 blockBytes)
{
    const QByteArray line =
        "Dear reader, the quick brown fox jumps over the lazy dog \xe9\xfc\t0123.\r\n";
    QByteArray block;
    while (block.size() < blockBytes)
        block += line;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The last write is cut to reach the exact size: with a 134-byte block (two 67-byte lines) and
    // size 200 it writes 134, then 66 bytes, ending inside a line.
    for (qint64 done = 0; done < size; done += block.size())
        file.write(block.constData(), std::min<qint64>(block.size(), size - done));
}

} // namespace kelvane
