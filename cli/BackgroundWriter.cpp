/*
 * Hands filled buffers from the calling thread to one writer thread and recycles the emptied ones.
 * One mutex guards the queue, the spares and the flags, and one condition variable serves every
 * wait, hence notify_all. After an error the writer writes nothing more and the error stays set,
 * so each later put() or drain() throws it again.
 */
#include "BackgroundWriter.h"

namespace kelvane::cli {

BackgroundWriter::BackgroundWriter(std::function<void(std::string_view)> write, std::size_t depth)
    : write_(std::move(write)), depth_(depth), thread_([this] { run(); })
{
}

BackgroundWriter::~BackgroundWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    // A write already under way is finished before join() returns; call drain() first to keep what
    // still waits.
    thread_.join();
}

void BackgroundWriter::put(std::string& buffer)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.size() < depth_ || error_; });
    // Thrown before the move, so on failure the caller's buffer keeps its content.
    throwIfFailed();
    const std::size_t room = buffer.capacity();
    waiting_.push_back(std::move(buffer));
    if (!spare_.empty()) {
        buffer = std::move(spare_.back());
        spare_.pop_back();
    } else {
        buffer = std::string();
    }
    buffer.clear();
    buffer.reserve(room);
    lock.unlock();
    changed_.notify_all();
}

void BackgroundWriter::drain()
{
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the writer takes a buffer out before writing it, and busy_
    // covers that time.
    changed_.wait(lock, [this] { return (waiting_.empty() && !busy_) || error_; });
    throwIfFailed();
}

void BackgroundWriter::throwIfFailed()
{
    if (error_)
        throw *error_;
}

void BackgroundWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
        if (stopping_)
            return;
        std::string buffer = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        lock.unlock();
        std::optional<CliError> failure;
        try {
            write_(buffer);
        } catch (const CliError& error) {
            failure = error;
        } catch (const std::bad_alloc&) {
            failure = CliError{ExitFailed, QStringLiteral("not enough memory")};
        }
        lock.lock();
        busy_ = false;
        buffer.clear();
        spare_.push_back(std::move(buffer));
        if (failure) {
            error_ = std::move(failure);
            waiting_.clear();
        }
        changed_.notify_all();
        if (error_) {
            changed_.wait(lock, [this] { return stopping_; });
            return;
        }
    }
}

} // namespace kelvane::cli
