#include "PlainTextCheck.h"

#include "CliError.h"
#include "Secret.h"

#include <cstring>
#include <sys/random.h>
#include <utility>

namespace kelvane::cli {
namespace {

using namespace Qt::StringLiterals;

constexpr std::uint64_t prime = (std::uint64_t(1) << 61) - 1;
__extension__ using Wide = unsigned __int128; // GCC's and clang's, for the 122-bit products

// Keys are below 2^60, so that one fold per step keeps every lane below 2^63 + 2^62: a lane
// times a key is below 2^124, its fold below 2^63 + 2^61, and a word adds less than 2^32.
constexpr std::uint64_t keyBound = std::uint64_t(1) << 60;

// x mod 2^61 - 1, not fully reduced.
std::uint64_t fold(Wide x)
{
    return (std::uint64_t(x) & prime) + std::uint64_t(x >> 61);
}

std::uint32_t word(const char* bytes)
{
    std::uint32_t w;
    std::memcpy(&w, bytes, sizeof w);
    return w;
}

} // namespace

PlainTextCheck::PlainTextCheck()
{
    // A key of each lane in 1 .. 2^60 - 1; a zero would make its lane blind.
    for (std::uint64_t& r : key_) {
        do {
            if (::getrandom(&r, sizeof r, 0) != ssize_t(sizeof r))
                fail(ExitInputOutput, u"cannot draw a random key: %1"_s.arg(systemReason(errno)));
            r &= keyBound - 1;
        } while (r == 0);
    }
}

PlainTextCheck::~PlainTextCheck()
{
    wipe(pending_);
    wipe(held_);
    wipe(tail_, sizeof tail_);
}

void PlainTextCheck::absorb(std::string_view part)
{
    // Lane j takes the 32-bit words 8i + j of the block: eight independent chains, which the
    // processor overlaps. A group cut by the end of a piece waits in tail_.
    if (part.empty())
        return;
    constexpr std::size_t group = sizeof tail_;
    Digest h = lane_;
    const Digest k = key_;
    // Spelt out lane by lane (a loop would keep them in memory), so that they stay in registers.
    const auto step = [&h, &k ]<std::size_t... j>(const char* bytes, std::index_sequence<j...>)
    {
        ((h[j] = fold(Wide(h[j]) * k[j]) + word(bytes + 4 * j)), ...);
    };
    const auto all = std::make_index_sequence<lanes>();
    if (tailUsed_ > 0) {
        const std::size_t n = std::min(part.size(), group - tailUsed_);
        std::memcpy(tail_ + tailUsed_, part.data(), n);
        tailUsed_ += n;
        part.remove_prefix(n);
        if (tailUsed_ == group) {
            step(tail_, all);
            tailUsed_ = 0;
        }
    }
    if (tailUsed_ == 0) {
        std::size_t at = 0;
        for (; at + group <= part.size(); at += group)
            step(part.data() + at, all);
        std::memcpy(tail_, part.data() + at, part.size() - at);
        tailUsed_ = part.size() - at;
    }
    lane_ = h;
}

PlainTextCheck::Digest PlainTextCheck::done()
{
    // The last group padded with zeros: the length is compared on its own.
    if (tailUsed_ > 0) {
        std::memset(tail_ + tailUsed_, 0, sizeof tail_ - tailUsed_);
        tailUsed_ = 0;
        absorb({tail_, sizeof tail_});
    }
    Digest digest = lane_;
    for (std::uint64_t& h : digest) {
        h = (h & prime) + (h >> 61);
        h = h >= prime ? h - prime : h;
    }
    lane_ = {};
    inBlock_ = 0;
    wipe(tail_, sizeof tail_);
    return digest;
}

void PlainTextCheck::record(std::string_view plain)
{
    while (!plain.empty()) {
        const std::size_t n = std::min(plain.size(), block - inBlock_);
        absorb(plain.substr(0, n));
        inBlock_ += n;
        plain.remove_prefix(n);
        if (inBlock_ == block)
            blocks_.push_back(done());
    }
}

void PlainTextCheck::endRecording()
{
    // The last block, whole or not, empty for an empty text: the second pass must end there.
    lastIsEmpty_ = inBlock_ == 0;
    blocks_.push_back(done());
}

void PlainTextCheck::verify(std::string& plain, std::string& checked, const QString& input)
{
    std::string_view rest = plain;
    while (!rest.empty()) {
        const std::size_t n = std::min(rest.size(), block - inBlock_);
        pending_.append(rest.substr(0, n));
        absorb(rest.substr(0, n));
        inBlock_ += n;
        rest.remove_prefix(n);
        if (inBlock_ < block)
            break;
        // A whole block where the first pass had the last, shorter one: the text grew.
        if (next_ + 1 >= blocks_.size() || done() != blocks_[next_]) {
            wipe(plain);
            changed(input);
        }
        ++next_;
        // The checked text ends with this block when only the empty last one is left: were it
        // handed on now, a text grown after it would put out all of it or not, depending on how
        // the plain text happened to be cut into pieces.
        if (next_ + 1 == blocks_.size() && lastIsEmpty_) {
            held_.swap(pending_);
            continue;
        }
        release(checked);
    }
    wipe(plain);
}

void PlainTextCheck::release(std::string& checked)
{
    // Copied, not swapped: the output hands back buffers of the room it was given, and a swap
    // would send the room of one buffer round to the others, where the string's growth doubles
    // it again and again.
    checked.append(pending_);
    wipe(pending_);
}

void PlainTextCheck::endVerifying(std::string& checked, const QString& input)
{
    if (next_ + 1 != blocks_.size() || done() != blocks_[next_])
        changed(input);
    ++next_;
    checked.append(held_);
    wipe(held_);
    release(checked);
}

void PlainTextCheck::changed(const QString& input)
{
    fail(ExitInputOutput,
         u"cannot decrypt %1: it changed after the whole text was checked; nothing of the "
         "change was written, and what was is the start of the text as checked"_s.arg(input));
}

} // namespace kelvane::cli
