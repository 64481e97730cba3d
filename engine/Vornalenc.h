#pragma once
// The encrypting half of the Vornal cipher: keys, key wrapping, enciphering, digit packing,
// and the procedures that apply them to a document.
//
// Where each part lives: make_key in MakeKey.cpp; effective_password, wrap_key, encipher_text
// and encrypt_text in Vornalenc.cpp; Encryptor in Encryptor.cpp; pack and Packer in Packing.cpp;
// encrypt_document and pack_digits in EncryptDriver.cpp. The arithmetic both halves share is
// in detail/CipherCore.h, the streaming halves in detail/CipherStream.h.
//
// The whole-text functions (encipher_text, pack, encrypt_text) and pack_digits write the
// cipher out plainly over a text held whole in memory. The programs run the streaming Encryptor
// and Packer; these are the oracle the tests, fuzz targets and benchmarks hold them to, so they
// change only with the format.
//
// Texts are strings of 8-bit codes. Positions named in failures count from 1.

#include "DocumentHost.h"
#include "EngineError.h"
#include "KeySizes.h"
#include "RandomSource.h"

#include <string>
#include <string_view>

namespace kelvane {

/// The default of the fallbackPassword setting.
inline constexpr std::string_view default_fallback_password = "glumpVKR";

/// `password`, or `fallback` when `password` is exactly empty or exactly one blank.
std::string_view effective_password(std::string_view password, std::string_view fallback);

namespace Vornalenc {

/// A fresh raw key of `n` characters: n/4 groups, each the decimal text of a value from 1000 to
/// 9999 or from -999 to -100. `n` must be a positive multiple of 4 (0 or less gives an empty
/// key). Fails only when `random` does (SystemRandom: EngineError(Encrypting, Resource)).
std::string make_key(int n, RandomSource& random);

/// The key wrapped with the password, four digits per key character. The password is used as
/// effective_password(password, fallback). Throws EngineError(Encrypting) on an arithmetic
/// overflow (not possible with 8-bit codes). An empty key gives an empty text.
std::string wrap_key(std::string_view raw_key, std::string_view password,
                     std::string_view fallback);

/// Appends eight digits per document character to `out`. Keys must not be empty unless the
/// document is. Throws EngineError(Encrypting); `out` then holds the runs appended so far.
void encipher_text(std::string_view document, std::string_view key1, std::string_view key2,
                   std::string& out);

/// The packed form of a digit text (groups up to 255 as one character, a zero group as the
/// codes 8, 7). Empty gives empty. Throws EngineError(Compressing, NotDigits) with the position
/// of the first character that is not a decimal digit.
std::string pack(std::string_view digits);

/// Whole-text encryption: header of 8N digits, then the body, packed when `pack_result`.
std::string encrypt_text(std::string_view plain, const KeySize& size, std::string_view password,
                         std::string_view fallback, bool pack_result, RandomSource& random);

/// Streaming packer: the same output as pack() over the concatenated input.
class Packer {
public:
    /// Appends what can be written of `digits` to `out`. Throws as pack() does; the position
    /// counts over everything fed so far.
    void update(std::string_view digits, std::string& out);
    /// Writes the pending group. The packer is then empty again.
    void finish(std::string& out);

private:
    void step(char digit, char*& dest);

    int pending_ = -1; // value of the pending group, -1 when empty
    std::uint64_t fed_ = 0;
};

/// Streaming encryption in bounded memory: the same output as encrypt_text over the
/// concatenated input. The keys are made in the constructor.
class Encryptor {
public:
    Encryptor(const KeySize& size, std::string_view password, std::string_view fallback,
              bool pack_result, RandomSource& random);
    ~Encryptor();
    Encryptor(const Encryptor&) = delete;
    Encryptor& operator=(const Encryptor&) = delete;

    void update(std::string_view plain, std::string& out);
    void finish(std::string& out);

private:
    struct State;
    State* state_;
};

/// Encrypt (the window's driver): makes and wraps two keys with host.password(), enciphers the
/// document, packs when host.ticked(), and replaces the document once with the result. On any
/// failure reports it and leaves the document as it was. Returns true when it replaced it.
/// host.password() is read once for each key. The scratch buffer is left empty on success, so
/// the result is not held twice. Events: every 64 KiB of the document and once at the end.
bool encrypt_document(DocumentHost& host, int n, RandomSource& random);

/// Packs the document and replaces it once; on failure reports "Error while Compressing. " and
/// leaves the document as it was. Returns true when it replaced it. The window packs through
/// encrypt_document; this is the whole-document oracle its packing is tested against.
bool pack_digits(DocumentHost& host);

} // namespace Vornalenc
} // namespace kelvane
