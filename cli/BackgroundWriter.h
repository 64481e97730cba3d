#pragma once
// Writes buffers on a thread of its own, so that making the next chunk of output overlaps
// writing the last one: the tool then takes about as long as the slower of the two, not their
// sum. At most `depth` buffers wait, which bounds the memory.

#include "CliError.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelvane::cli {

class BackgroundWriter {
public:
    /// `write` runs on the writer thread, one buffer at a time, in order; a CliError it throws
    /// stops the writing and comes back from the next put() or drain().
    BackgroundWriter(std::function<void(std::string_view)> write, std::size_t depth);
    /// Drops what still waits and stops the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    /// Takes the content of `buffer` for writing and leaves it empty, with room reserved as
    /// before (a buffer already written is handed back, so no new memory is needed).
    /// Blocks while `depth` buffers wait.
    void put(std::string& buffer);
    /// Waits until everything put has been written; throws the writer's CliError, if any.
    void drain();

private:
    void run();
    void throwIfFailed();

    std::function<void(std::string_view)> write_;
    std::size_t depth_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    std::vector<std::string> spare_;
    bool busy_ = false;
    bool stopping_ = false;
    std::optional<CliError> error_;
    std::thread thread_;
};

} // namespace kelvane::cli
