#pragma once
// Named temporary files of the program's own, and what removes them when a run is stopped.
//
// A temporary is created in a folder with mode 0600 under a name of one pattern (".kelvane-"
// then a purpose and six random characters) and held with an exclusive flock() for as long as
// its writer lives. A save temporary of exactly that name, the user's own, mode 0600, whose
// lock nobody holds, was left by a writer that died (SIGKILL, a power cut):
// sweepStaleTemporaries() removes those, and nothing else. The signal registry removes the named
// temporaries of a run that ends by SIGINT, SIGTERM or SIGHUP. Qt-free.

#include <string>

namespace kelvane {

/// The purposes, as they appear in the names.
inline constexpr const char* saveTemporary = "save";     ///< new content on its way
inline constexpr const char* backupTemporary = "backup"; ///< old content kept during a save

/// A fresh name "<prefix>.kelvane-<purpose>-XXXXXX" (six random characters).
std::string temporaryName(const std::string& prefix, const char* purpose);

/// Creates "<prefix>.kelvane-<purpose>-XXXXXX" in the folder `dirFd` (O_EXCL, mode 0600,
/// read and write), locked; `name` receives its name. With `slot`, the name is remembered for
/// removal on signals from before the file exists, and *slot receives the registry's slot (-1
/// when none was free, or on failure). Returns the descriptor, or -1 with errno set.
int createNamedTemporary(int dirFd, const std::string& prefix, const char* purpose,
                         std::string& name, int* slot = nullptr);

/// Whether `name` is exactly a name temporaryName(prefix, purpose) can give.
bool isTemporaryName(const std::string& name, const std::string& prefix, const char* purpose);

/// Removes, in the folder `dirFd`, the save temporaries (prefix "") that belong to the user,
/// are mode 0600 and that no live writer holds. Failures are ignored: sweeping is a courtesy.
void sweepStaleTemporaries(int dirFd);

/// Remembers that the temporary `name` in `dirFd` is to be removed if the process is ended by
/// SIGINT, SIGTERM or SIGHUP, once handleTemporariesOnSignals() has been called. Returns a
/// slot for forgetTemporary(), or -1 when every slot is taken.
int rememberTemporary(int dirFd, const std::string& name);
void forgetTemporary(int slot);

/// What a save in place needs to put a file's old content back from a signal handler: the
/// descriptor the writer writes with (`writerFd`, made to refuse further writes first), one of
/// its own for the file (`targetFd`), the backup (`backupFd`, its name `backupName` in
/// `backupDirFd`, removed after) and the old length.
struct PendingRestore {
    int writerFd = -1;
    int targetFd = -1;
    int backupFd = -1;
    int backupDirFd = -1;
    std::string backupName;
    long long oldSize = 0;
};

/// Brackets each write into the file of the restore slot `slot` (truncating it included): the
/// signal handler that puts the old content back waits for a write under way on another thread
/// to end. beginWriting() is false once the handler has begun; nothing may be written then.
/// Both do nothing for a slot of -1.
bool beginWriting(int slot);
void endWriting(int slot);

/// Remembers that the file of `restore` is to get its old content back if the process is
/// ended by SIGINT, SIGTERM or SIGHUP (once handleTemporariesOnSignals() has been called).
/// A slot for forgetTemporary(), or -1 when every slot is taken.
int rememberRestore(const PendingRestore& restore);

/// Installs handlers for SIGINT, SIGTERM and SIGHUP that put back the old content of files
/// being saved in place, remove the remembered temporaries and then end the process by the
/// same signal. A handler that was installed before is called
/// after the removal instead. Call once, early.
void handleTemporariesOnSignals();

} // namespace kelvane
