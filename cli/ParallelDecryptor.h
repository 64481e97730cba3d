#pragma once
// Strict streaming decryption spread over a few threads, with the engine's Decryptor doing the
// work. A group's character depends on the keys and on its index modulo N only, so the body is
// cut into segments of whole key cycles (a multiple of N groups): every segment starts again at
// the first character of both keys, and any Decryptor that has been fed the header and whole
// cycles deciphers it correctly. Each worker thread keeps one Decryptor and feeds it whichever
// segments it takes; the results are joined in order. The output and the failures are those of
// one Decryptor over the whole text: the first bad segment in order reports, with its position
// counted over the whole digit text. Buffers and threads are made once, so memory stays flat.
//
// A packed text is cut by counting the digits of its characters (Vornaldec::unpacked_size), so
// that the workers unpack it too: a segment is the packed characters that hold its digits, from
// the one that holds its first digit to the one after its last (which settles a final 8), and
// the digits of those characters before and after the segment's own are dropped.
//
// On one processor there are no threads: one Decryptor deciphers the text as it comes.

#include "KeySizes.h"
#include "Secret.h"
#include "Vornaldec.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kelvane::cli {

class ParallelDecryptor {
public:
    /// `threads`: how many threads decipher; 0 for one per processor this process may run on,
    /// at most four; 1 for none besides the caller's. `segmentDigits`: the digits of a segment
    /// at most, rounded down to whole key cycles; 0 for the default (512 Ki).
    ParallelDecryptor(const KeySize& size, std::string_view password, std::string_view fallback,
                      bool packed, unsigned threads = 0, std::size_t segmentDigits = 0);
    ~ParallelDecryptor();
    ParallelDecryptor(const ParallelDecryptor&) = delete;
    ParallelDecryptor& operator=(const ParallelDecryptor&) = delete;

    /// Appends the plain text of the segments finished so far to `out`. Throws EngineError.
    void update(std::string_view cipher, std::string& out);
    /// Appends the rest of the plain text. Throws EngineError as Decryptor::finish does.
    void finish(std::string& out);

private:
    struct Worker {
        std::unique_ptr<Vornaldec::Decryptor> decryptor;
        std::uint64_t fed = 0; // digits this worker's Decryptor has been given
        std::string digits;    // a packed segment unpacked
    };
    struct Slot {
        std::string input;      // digits, or the packed characters that hold them
        std::size_t skip = 0;   // packed: the digits of `input` before the segment's own
        std::size_t length = 0; // packed: the segment's digits (all after `skip` when last)
        std::string output;
        std::exception_ptr error;
        std::uint64_t offset = 0;
        bool last = false;
        bool done = false;
    };

    void feedDigits(std::string_view digits, std::string& out);
    void feedPacked(std::string_view packed, std::string& out);
    void cutPacked(std::string& out);
    void collectReady(std::string& out);
    void dispatch(bool last, std::string& out);
    void collectOne(std::string& out);
    void work();
    void decipher(Worker& worker, Slot& slot) const;

    KeySize size_;
    Secret password_;
    Secret fallback_;
    bool packed_;
    std::unique_ptr<Vornaldec::Decryptor> single_; // on one processor, the whole decryption
    Vornaldec::TrailingBlanks trailing_;           // for a text that is not packed
    std::string header_;
    std::string pending_; // the next segment's digits, or its packed characters so far
    // A packed text: the digits that pending_'s characters unpack to, the digits of the first
    // of them that belong to the segment before, and whether the last character is an 8.
    std::uint64_t pendingDigits_ = 0;
    std::size_t pendingSkip_ = 0;
    bool afterEight_ = false;
    std::uint64_t dispatched_ = 0; // body digits handed to segments so far
    std::size_t segmentDigits_;

    std::vector<Slot> slots_;
    std::size_t oldest_ = 0; // the slot whose result comes next
    std::size_t inFlight_ = 0;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<Slot*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace kelvane::cli
