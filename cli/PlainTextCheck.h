#pragma once
// What a decryption that goes twice over its input (into a pipe, terminal or device) checks the
// second pass against: a keyed digest of each block of the plain text the first pass checked.
// The second pass hands on a block only once it matches, so whatever changed in the input
// between the passes (another text put in its place, a cut on a group boundary, a growth) stops
// the run before any byte of the change goes out; what went out before is the checked text.
//
// The digest is a polynomial over the prime 2^61 - 1 in eight lanes, its key drawn afresh for
// every run from the system's random source. Nobody sees a digest, so a changed block matches
// its record only by chance, below 2^-45 (a universal hash: the cryptographic digests of Qt run
// at a fraction of this speed and promise nothing more that matters here).

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::cli {

class PlainTextCheck {
public:
    /// Plain text per digest.
    static constexpr std::size_t block = std::size_t(1) << 20;

    PlainTextCheck();
    ~PlainTextCheck();
    PlainTextCheck(const PlainTextCheck&) = delete;
    PlainTextCheck& operator=(const PlainTextCheck&) = delete;

    /// First pass: the plain text as it comes, in pieces of any size.
    void record(std::string_view plain);
    /// The end of the first pass.
    void endRecording();

    /// Second pass: takes `plain` (leaving it empty) and appends to `checked` every whole block
    /// that matches the first pass, except one that ends the first pass's text: that one waits
    /// for endVerifying(), since only the end of the input tells whether the text grew after it.
    /// Throws CliError(ExitInputOutput), naming `input`, at the first block that does not match,
    /// and when the second pass gives more text than the first.
    void verify(std::string& plain, std::string& checked, const QString& input);
    /// The end of the second pass: appends what is held back and the last block to `checked`
    /// when the last block matches and no text is missing; otherwise throws as verify() does.
    void endVerifying(std::string& checked, const QString& input);
    /// Throws what verify() throws: `input` changed after the first pass checked it.
    [[noreturn]] static void changed(const QString& input);

private:
    static constexpr std::size_t lanes = 8;
    using Digest = std::array<std::uint64_t, lanes>;
    /// Hashes `part` on into the block under way; the block's digest is taken by done().
    void absorb(std::string_view part);
    Digest done();
    /// Hands the block under way, checked, on to the end of `checked`.
    void release(std::string& checked);

    Digest key_{};
    Digest lane_{};          // the block under way
    char tail_[4 * lanes]{}; // its bytes not yet hashed, fewer than one group
    std::size_t tailUsed_ = 0;
    std::size_t inBlock_ = 0; // its length so far
    std::string pending_;     // the second pass: the block under way, wiped when done with
    std::string held_;        // a whole block that ends the checked text, until the end is known
    std::vector<Digest> blocks_;
    std::size_t next_ = 0;     // the block the second pass checks next
    bool lastIsEmpty_ = false; // the first pass's text ended on a whole block
};

} // namespace kelvane::cli
