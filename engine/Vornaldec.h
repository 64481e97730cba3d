#pragma once
// The decrypting half of the Vornal cipher: key unwrapping, deciphering, unpacking, detection of
// the key size and packing, and the procedures that apply them to a document.
//
// Where each part lives: unwrap_key, decipher_text and decrypt_text in Vornaldec.cpp (the strict
// reading of wrapped keys in KeyUnwrap.cpp); Decryptor in Decryptor.cpp; unpack, Unpacker and
// unpacked_size in Packing.cpp; detect in Detection.cpp; decrypt_document and unpack_digits in
// DecryptDriver.cpp.
// The arithmetic both halves share is in detail/CipherCore.h, the streaming halves in
// detail/CipherStream.h.
//
// Decryption is strict: with the right password, key size and packing every group decodes
// exactly, so any inexact step (an unwrapped key not of a raw key's shape, an odd group, a
// quotient that is not whole, a code outside 0 to 255, a group that is not eight digits) is a
// failure, EngineError(Decrypting, Mismatch) naming the position of the first bad group. The
// text records neither its length nor a check value, so this catches nearly every mismatch, not
// every one: a wrong password whose few changed key characters still give whole codes is taken
// now and then on a tiny 64-bit text, and a text cut at a group boundary decodes to the start of
// the document.
//
// An input that cannot be a cipher text is EngineError(Decrypting, NotEncrypted): an empty one,
// or (not packed) one with a character other than a digit before its end; its position() and
// character() name the first such character. Blanks, tabs, CR and LF after the last digit of a
// text that is not packed are not part of it (a final line break from a file, a mail or a
// paste). A packed text can hold those codes, so it is read strictly.
//
// The whole-text functions (unwrap_key, decipher_text, unpack, decrypt_text) and unpack_digits
// write the decryption out plainly over a text held whole in memory. The programs run the
// streaming Decryptor and Unpacker (and kelvane-cli its parallel decryption over them); these
// are the oracle the tests, fuzz targets and benchmarks hold those to, on every vector path.
//
// A mismatch's position() is the 1-based position, in the digit text (after unpacking, for a
// packed text), of the first digit of the bad group: a group of four in a wrapped key or of
// eight in the body. Its description names the group as well.

#include "DocumentHost.h"
#include "EngineError.h"
#include "KeySizes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::Vornaldec {

/// Unwraps a wrapped key: one key character per group of four digits (a last group may be
/// shorter). The password is used as effective_password(password, fallback). Empty gives empty.
/// Throws EngineError(Decrypting) on a group that is not a number, a code outside 0 to 255,
/// an overflow, or (strict) a result that is not a raw key of wrapped.size()/4 characters.
std::string unwrap_key(std::string_view wrapped, std::string_view password,
                       std::string_view fallback);

/// Appends one character per group of eight digits of `body` to `out`. Throws
/// EngineError(Decrypting) at the first bad group; `out` then holds the runs appended so far.
/// An empty body appends nothing, whatever the keys.
void decipher_text(std::string_view body, std::string_view key1, std::string_view key2,
                   std::string& out);

/// The digit text of a packed text: code 8 followed by 7 gives "0", every other character the
/// decimal text of its code. Accepts any text; empty gives empty.
std::string unpack(std::string_view packed);

/// Whole-text strict decryption. Throws EngineError(Decrypting, TooShort) when the text is shorter
/// than the header, EngineError(Decrypting, NotEncrypted) and EngineError(Decrypting, Mismatch)
/// as above.
std::string decrypt_text(std::string_view cipher, const KeySize& size, std::string_view password,
                         std::string_view fallback, bool packed);

struct Choice {
    KeySize size;
    bool packed;
    friend bool operator==(const Choice&, const Choice&) = default;
};

/// The choices of key size and packing under which `text` decodes strictly with this password,
/// smallest size first, unpacked before packed. Checks the header and a few groups of each
/// choice, then the whole text for those that pass. When `complete` is false, `text` is only the
/// beginning of a longer text: a header or group cut off by its end is not held against a choice.
std::vector<Choice> detect(std::string_view text, std::string_view password,
                           std::string_view fallback, bool complete = true);

/// Holds back the blanks, tabs, CR and LF at the end of a stream, which are not part of an
/// unpacked cipher text (nor of a digit text to pack). update() passes on, in order, what may be
/// part of the text; a run of them that turns out not to be at the end is passed on as its first
/// character alone, at its own position, so that the reader refuses it there.
class TrailingBlanks {
public:
    template <class Pass> void update(std::string_view chunk, Pass&& pass)
    {
        const std::size_t last = chunk.find_last_not_of(" \t\r\n");
        if (last == std::string_view::npos) {
            if (held_ == 0 && !chunk.empty())
                first_ = chunk.front();
            held_ += chunk.size();
            return;
        }
        if (held_ > 0)
            pass(std::string_view(&first_, 1));
        pass(chunk.substr(0, last + 1));
        held_ = chunk.size() - last - 1;
        if (held_ > 0)
            first_ = chunk[last + 1];
    }
    /// How many characters are held back now.
    std::uint64_t held() const noexcept { return held_; }

private:
    std::uint64_t held_ = 0;
    char first_ = ' ';
};

/// Streaming unpacker: the same output as unpack() over the concatenated input.
class Unpacker {
public:
    void update(std::string_view packed, std::string& out);
    void finish(std::string& out);

private:
    bool pending_eight_ = false;
};

/// How many digits `packed` unpacks to, `after_eight` telling whether the character before it in
/// the same text is an 8. Each character gives the digits of its code, except that the 7 of a
/// pair 8, 7 gives none (the pair is one 0), so a packed text can be cut at a known digit without
/// being unpacked: a piece that starts at a character other than such a 7 unpacks on its own.
std::uint64_t unpacked_size(std::string_view packed, bool after_eight = false);

/// Writes the digits of the whole packed text `packed` (what unpack() gives) at `dest`, which
/// must have room for 3 * packed.size() + 16 characters, and returns the end of them.
char* unpack_into(std::string_view packed, char* dest);

/// Streaming strict decryption in bounded memory: the same output as decrypt_text over the
/// concatenated input, produced as the input arrives. A failure can surface in any update() or
/// in finish() (a text that ends inside its header or inside a group).
class Decryptor {
public:
    Decryptor(const KeySize& size, std::string_view password, std::string_view fallback,
              bool packed);
    ~Decryptor();
    Decryptor(const Decryptor&) = delete;
    Decryptor& operator=(const Decryptor&) = delete;

    void update(std::string_view cipher, std::string& out);
    void finish(std::string& out);

private:
    struct State;
    State* state_;
    friend std::vector<Choice> detect(std::string_view, std::string_view, std::string_view, bool);
};

/// Decrypt (the window's driver): unpacks when host.ticked(), unwraps the keys with
/// host.password(), deciphers, and replaces the document once with the plain text. When the text
/// does not decode, asks host.offer_choice for a choice that detect() finds, and decrypts that
/// way on yes. Otherwise reports the failure (saying that the password, key size or compression
/// choice does not match, or the text is damaged) and leaves the document as it was.
/// Returns true when it replaced the document. The scratch buffer is left empty on success.
/// Events: once at the start of each decryption, then every 64 KiB of the document.
bool decrypt_document(DocumentHost& host, int n);

/// Unpacks the document and replaces it once; on failure reports "Error while Decompressing."
/// and leaves the document as it was. Returns true when it replaced it. The window unpacks
/// through decrypt_document; this is the whole-document oracle its unpacking is tested against.
bool unpack_digits(DocumentHost& host);

} // namespace kelvane::Vornaldec
