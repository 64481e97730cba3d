// A window that saves a large document and is stopped in the middle of it: the helper of
// WindowFaultsTest. It opens FILE in Form1, replaces the document by SIZE bytes, says "saving"
// on standard output and runs Save. With a LIMIT, the file size limit stops it (SIGXFSZ) once
// LIMIT bytes are written; without, the test kills it.
//
//     kelvane_interrupted_save FILE SIZE [LIMIT]

#include "FileCommands.h"
#include "Form1.h"
#include "ScriptedToolkit.h"
#include "TextEditor.h"

#include <QApplication>

#include <cstdio>
#include <sys/resource.h>

using namespace kelvane;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const std::size_t size = std::stoull(argv[2]);

    test::ScriptedToolkit toolkit;
    Form1 form;
    toolkit.chooseFile(file);
    form.fileCommands().openFile_Click();
    if (form.docPath != file)
        return 3;
    std::string document(size, 'N');
    for (std::size_t i = 79; i < size; i += 81)
        document.replace(i - 1, 2, "\r\n");
    form.Text1->setText(std::move(document));

    if (argc > 3) {
        const rlim_t limit = std::stoull(argv[3]);
        const rlimit r{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0)
            return 4;
    }
    std::puts("saving");
    std::fflush(stdout);
    const bool saved = form.fileCommands().saveFile_Click();
    std::puts(saved ? "saved" : "not saved");
    return saved ? 0 : 1;
}
