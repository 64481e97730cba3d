#pragma once
// Reading and writing the document's file for the window's file commands: the file read up
// to its size at opening, straight into the string the editor keeps; saved so that it stays
// what it was (see FileSaver); a device written into, anything else that is not a regular file
// refused; names that the window cannot show exactly refused. While a large file is read or
// written the window stays responsive (busy, its events let through every 50 ms or so) and
// the progress window shows once the work has taken half a second.

#include <QCoreApplication>
#include <QString>

#include <string>
#include <string_view>

namespace kelvane {

class DocumentSurface;
class TextBuffer;

class DocumentFile {
    Q_DECLARE_TR_FUNCTIONS(DocumentFile)
public:
    struct Outcome {
        bool ok = false;
        QString failure;        ///< the reason, for the caller's message, when !ok
        QString notice;         ///< for the status line after a success, else empty
        bool readOnly = false;  ///< not saved: the file's permissions give the user no write access
        bool encrypted = false; ///< read: the content has the shape of an encrypted text
    };

    /// Reads the file at `path` into `content`.
    static Outcome read(DocumentSurface& surface, const QString& path, std::string& content);
    /// Reads the file at `path` into `document`, finds its character set (charset::detect) and
    /// indexes it there, all off the window's thread; `document` is unchanged when !ok.
    static Outcome read(DocumentSurface& surface, const QString& path, TextBuffer& document);
    /// Writes `text` as the whole content of the file at `path`; into a device there only with
    /// `intoDevice` (a document read from a regular file goes to a regular file alone).
    static Outcome save(DocumentSurface& surface, const QString& path, std::string_view text,
                        bool intoDevice = true);

    /// The refusal for a name that does not stand for exactly one file: the window shows a
    /// name that is not UTF-8 with U+FFFD in place of its bad bytes and would give back
    /// another file's name. Empty when the name is exact.
    static QString inexactName(const QString& path);

    /// The system's wording of `error`.
    static QString reason(int error);

    /// Whether `text` has the shape of an unpacked encrypted text: digits alone (up to blanks,
    /// tabs and line breaks at its end), at least the smallest header and a whole number of
    /// groups. Needs no password; a packed text has no shape of its own to tell.
    static bool looksEncrypted(std::string_view text);

private:
    /// Reads into `content`, then into `document` when it is given, on the worker.
    static Outcome read(DocumentSurface& surface, const QString& path, std::string& content,
                        TextBuffer* document);
};

} // namespace kelvane
