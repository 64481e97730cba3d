#pragma once
// Keeps a window busy (its editor read-only, its menus disabled) while a guard lives, so that
// nothing changes the document under a command or a file operation that lets events run.

namespace kelvane {

class DocumentSurface;

/// Guards of one surface nest: it is free again when its outermost guard ends. Another
/// surface's guards do not count.
class BusyGuard {
public:
    explicit BusyGuard(DocumentSurface& surface);
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    DocumentSurface& surface_;
};

} // namespace kelvane
