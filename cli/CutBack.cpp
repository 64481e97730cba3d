/*
 * Marks the offset of standard output when a run starts and truncates the file back to it unless
 * the run was kept.
 */
#include "CutBack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::cli {

bool standardOutputIsFileAtItsEnd()
{
    struct stat st {};
    return ::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode) &&
           !(::fcntl(STDOUT_FILENO, F_GETFL) & O_APPEND) &&
           ::lseek(STDOUT_FILENO, 0, SEEK_CUR) == st.st_size;
}

CutBackOnFailure::CutBackOnFailure(bool armed)
    : start_(armed ? ::lseek(STDOUT_FILENO, 0, SEEK_CUR) : off_t(-1))
{
}

CutBackOnFailure::~CutBackOnFailure()
{
    // An unarmed guard and a failed lseek both leave start_ negative, so nothing is cut.
    if (start_ >= 0 && !kept_)
        (void)!::ftruncate(STDOUT_FILENO, start_);
}

} // namespace kelvane::cli
