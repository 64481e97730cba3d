#pragma once
// What the action dialogs (encrypt, decrypt, scramble) and the file operations reach in the
// main window: the editor (so kelvane_ui links kelvane_editor), the scratch buffer, the
// progress window.

#include <string>

class QWidget;

namespace kelvane {

class TextEditor;
class lblEncDec;

class DocumentSurface {
public:
    virtual ~DocumentSurface() = default;
    /// The editor Text1, which holds the document.
    virtual TextEditor& editor() = 0;
    /// The scratch buffer Text2.
    virtual std::string& scratch() = 0;
    /// The progress window, created at its first use and never destroyed.
    virtual lblEncDec& progressWindow() = 0;
    /// While busy the editor is read-only and the menus are disabled. Called by BusyGuard.
    virtual void setBusy(bool busy) = 0;
    /// The main window, as parent of message boxes.
    virtual QWidget* window() = 0;
    /// A decryption replaced the document; its file, if it has one, still holds the cipher text.
    virtual void documentDecrypted() {}
    /// An encryption replaced the document: it is cipher text, whatever it was made from.
    virtual void documentEncrypted() {}

private:
    friend class BusyGuard;
    int busyDepth_ = 0; ///< the guards alive on this surface
};

} // namespace kelvane
