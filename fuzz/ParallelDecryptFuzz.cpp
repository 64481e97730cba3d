// kelvane-cli's parallel decryption against the engine's one-piece decryption.
//
// Property: for a cipher text of several segments, intact or damaged (a byte changed, cut
// short, a digit inserted), fed in pieces of any size, ParallelDecryptor gives the same plain
// text as decrypt_text, or fails the same way: the same failure class and the same position.
//
// Input: byte 0 picks the key size (modulo 7) and packing (bit 3); a 16-bit plain length; the
// damage (byte: none, change, cut, insert), a 32-bit place and a byte for it; a byte that sets
// the piece size; the rest seeds the plain text.

#include "FuzzSupport.h"
#include "ParallelDecryptor.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <algorithm>
#include <variant>

using namespace kelvane;

namespace {

constexpr std::string_view password = "fuzz";
constexpr std::string_view fallback = default_fallback_password;

struct Failed {
    Failure failure;
    std::optional<std::uint64_t> position;
    friend bool operator==(const Failed&, const Failed&) = default;
};
using Outcome = std::variant<std::string, Failed>;

template <class F> Outcome outcomeOf(F&& run)
{
    try {
        return run();
    } catch (const EngineError& e) {
        return Failed{e.failure(), e.position()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const fuzz::CipherChoice choice = fuzz::cipherChoice(in.byte());
    const KeySize& keySize = choice.size;
    const bool packed = choice.packed;
    const std::size_t length = in.u16();
    const std::uint8_t damage = in.byte() % 4;
    const std::uint32_t place = std::uint32_t(in.u16()) << 16 | in.u16();
    const char byte = char(in.byte());
    const std::size_t piece = 1 + std::size_t(in.byte()) * 997;

    fuzz::SeededRandom random(fuzz::seedOf(in.rest()));
    std::string plain(length, '\0');
    for (char& c : plain)
        c = char(random.next());
    std::string cipher =
        Vornalenc::encrypt_text(plain, keySize, password, fallback, packed, random);
    const std::size_t at = place % (cipher.size() + 1);
    if (damage == 1 && at < cipher.size())
        cipher[at] = byte;
    else if (damage == 2)
        cipher.resize(at);
    else if (damage == 3)
        cipher.insert(at, 1, char('0' + std::uint8_t(byte) % 10));

    const Outcome whole = outcomeOf(
        [&] { return Vornaldec::decrypt_text(cipher, keySize, password, fallback, packed); });
    // Segments of 64 Ki digits, so that the texts here span several; on worker threads and on
    // the caller's alone.
    const auto parallelOutcome = [&](unsigned threads) {
        return outcomeOf([&] {
            cli::ParallelDecryptor decryptor(keySize, password, fallback, packed, threads,
                                             std::size_t(1) << 16);
            std::string out;
            for (std::size_t i = 0; i < cipher.size(); i += piece)
                decryptor.update(std::string_view(cipher).substr(i, piece), out);
            decryptor.finish(out);
            return out;
        });
    };
    FUZZ_CHECK(parallelOutcome(4) == whole, "parallel decryption gives what one decryption gives");
    FUZZ_CHECK(parallelOutcome(1) == whole, "decryption on the caller's thread alone agrees");
    if (damage == 0)
        FUZZ_CHECK(whole == Outcome(plain), "an intact text decrypts");
    return 0;
}
