#pragma once
// Saving a whole file so that it stays what it was: its owner, group, permission bits (set-id
// bits included), extended attributes (ACLs included) and hard links. Not QSaveFile: measured
// with Qt 6.4.2 as root, it renamed a new file over the old one, so a second hard link kept the
// old text and the group (65534 became 0), the set-group-id bit and a user attribute were lost.
//
// Two ways, chosen by open():
// - Replace: the new content goes to a temporary file in the same folder (unnamed where the
//   file system offers O_TMPFILE, else named), which gets the old file's group and extended
//   attributes and is then renamed over it; it stays mode 0600 (with the set-id bits it is to
//   have) until it has replaced the file, and then takes the file's mode. A new file made from
//   an unnamed temporary takes its name at once, without a rename. Used for a new file, and for
//   an existing one when the temporary can keep all of the above: the file has one link,
//   belongs to the user, the folder is writable and not append-only, and the group and
//   attributes could be given.
// - InPlace: otherwise. The old content is first copied aside (a backup beside the file, or in
//   the user's cache folder when that fails), mode 0600; the file is then overwritten from its
//   start, cut to the new length and flushed, and the backup removed. The backup is marked whole
//   (mode 0400) before the file is touched, so that one left by a save that died can be told
//   and offered (staleBackups()). On any failure before
//   commit() returns, and when the saver is destroyed without commit(), the old content is
//   written back; a backup that could not be written back is kept and named by backupPath().
//   In an append-only folder, where a backup beside the file could never be removed, the
//   backup goes to the cache folder.
//
// No temporary file is left behind on any failure path where it can be removed (leftCopy()
// names one that could not be, as in an append-only folder); named temporaries are removed, and a
// file being written in place gets its old content back, on SIGINT, SIGTERM and SIGHUP where
// handleTemporariesOnSignals() was called, and a stale one of
// a killed save is removed by the next save in its folder. Qt-free.

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace kelvane {

class FileSaver {
public:
    enum class Method { None, Replace, InPlace };

    struct Options {
        /// Whether an unnamed temporary (O_TMPFILE) may be tried first.
        bool unnamedTemporaries = true;
        /// Where a backup goes when the file's folder takes none; empty: $XDG_CACHE_HOME or
        /// ~/.cache, then "kelvane".
        std::string cacheFolder;
    };

    FileSaver();
    explicit FileSaver(Options options);
    ~FileSaver();
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    /// Prepares to replace the regular file at `path` (links followed) or to create it.
    /// False, with error(), when that cannot be done: a missing folder (ENOENT), a folder at
    /// `path` (EISDIR), anything else that is not a regular file (EEXIST), a file that cannot
    /// be written or read for its backup (EACCES), no room for the temporary or the backup.
    /// A file whose permissions give the user no write access is read-only (EACCES and
    /// readOnly()), although the folder would let it be replaced; for root, a file that no one
    /// may write.
    bool open(const std::string& path);
    /// Appends `bytes`. False, with error(), when writing failed (ENOSPC, EFBIG, EIO, ...);
    /// the file then gets its old content back when the saver is destroyed.
    bool write(std::string_view bytes);
    /// Makes the new content the file's: flushes it to the disk and renames it into place, or
    /// cuts the overwritten file to its length and removes the backup. False, with error(),
    /// when any step failed; the old file is then as it was.
    bool commit();

    Method method() const { return method_; }
    /// The errno of the step that failed, 0 while none did.
    int error() const { return error_; }
    /// True after open() refused a read-only file.
    bool readOnly() const { return readOnly_; }
    /// True after open() failed because the old content could not be copied aside, beside the
    /// file or in the cache folder, for a save in place; error() says why the last try failed.
    bool backupFailed() const { return backupFailed_; }
    /// Non-empty after a failure whose old content could not be written back: where it is.
    const std::string& backupPath() const { return keptBackup_; }
    /// Non-empty where a copy of a content was left that could not be removed: of the new
    /// content after a failed replace (mode 0600), of the old one after a save in place.
    const std::string& leftCopy() const { return leftCopy_; }
    /// Bytes written so far.
    std::uint64_t written() const { return written_; }

    /// The copies of a file's old content that saves in place left behind unlocked after they
    /// had begun to write over it (killed by SIGKILL or a power cut, or unable to put it back),
    /// beside the file or in the cache folder, the newest first: the file may hold part of a
    /// new content and part of the old. Copies left by saves killed before they wrote over the
    /// file are removed on the way, since the file is as it was.
    static std::vector<std::string> staleBackups(const std::string& path, const Options& options);
    static std::vector<std::string> staleBackups(const std::string& path);
    /// Puts the content of the backup `backup` back into the file at `path`, in place (its links,
    /// owner and mode kept), and removes the backup. 0, or the errno of the step that failed; the
    /// backup then stays.
    static int restoreBackup(const std::string& path, const std::string& backup);
    /// Removes the backup `backup`, when the file is to stay as it is: 0 or errno.
    static int discardBackup(const std::string& backup);

private:
    bool fail(int error);
    bool undo(int error); // fail() and put the old file back at once
    bool prepareReplace();
    bool prepareInPlace();
    bool placeTemporary();
    bool linkTemporary(const std::string& name);
    std::string backupLocation() const;
    bool copyAttributes(int fd);
    bool makeBackup();
    bool restore();
    void removeTemporary();
    void closeAll();
    void startPieces();
    void stopDirect();
    int flushPiece();
    bool finishPieces();

    Options options_;
    Method method_ = Method::None;
    int error_ = 0;
    bool committed_ = false;
    bool existed_ = false;
    struct stat old_ {};
    std::string base_;
    std::string folder_;
    bool appendOnly_ = false; // the folder takes new names but lets none go
    int dirFd_ = -1;
    int fd_ = -1;    // the temporary (Replace) or the file itself (InPlace)
    int oldFd_ = -1; // the old file, read-only
    int oldError_ = 0;
    std::string tempName_;
    int tempSlot_ = -1;
    bool backupFailed_ = false;
    bool readOnly_ = false;
    int backupDirFd_ = -1;
    int backupFd_ = -1;
    std::string backupName_;
    std::string backupDir_;
    std::string keptBackup_;
    std::string leftCopy_;
    int restoreFd_ = -1;   // the file again, for a signal handler that puts the old content back
    int restoreSlot_ = -1; // its entry in the signal registry
    std::uint64_t written_ = 0;
    static constexpr std::size_t directAlignment = 4096;
    static constexpr std::size_t directPiece = std::size_t(8) << 20;
    char* piece_ = nullptr; // content on its way, written in whole pieces
    std::size_t pieceUsed_ = 0;
    std::uint64_t flushed_ = 0; // bytes of content in the file
    bool direct_ = false;
};

} // namespace kelvane
