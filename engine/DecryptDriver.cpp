// The decrypting document procedures: decrypt_document and unpack_digits.

#include "CipherStream.h"
#include "DriverSupport.h"
#include "Secrets.h"

namespace kelvane::Vornaldec {
namespace {

// Decrypts the document into the scratch buffer strictly under one choice.
void decrypt_into_scratch(DocumentHost& host, const KeySize& size, bool packed)
{
    std::string& scratch = host.scratch();
    scratch.clear();
    const std::string_view document = host.document();
    host.process_events(0, document.size());
    const std::string fallback = host.fallback_password();
    const detail::SecretString password(host.password());
    Decryptor decryptor(size, password.get(), fallback, packed);
    scratch.reserve(packed ? document.size() * 3 / 8 + 1 : document.size() / 8);
    detail::in_pieces(host, document,
                      [&](std::string_view piece) { decryptor.update(piece, scratch); });
    decryptor.finish(scratch);
}

bool is_mismatch(const EngineError& error)
{
    return error.failure() == Failure::Mismatch || error.failure() == Failure::TooShort;
}

} // namespace

bool decrypt_document(DocumentHost& host, int n)
{
    const KeySize* size = key_size_by_n(n);
    bool offered = false;
    Choice other{key_sizes[0], false};
    const bool done = detail::run_command(host, Operation::Decrypting, [&] {
        if (!size)
            throw EngineError(Operation::Decrypting, Failure::Mismatch,
                              "There is no key size of " + std::to_string(n) + " characters.");
        const bool packed = host.ticked();
        try {
            decrypt_into_scratch(host, *size, packed);
        } catch (const EngineError& error) {
            if (!is_mismatch(error))
                throw;
            host.scratch().clear();
            const detail::SecretString password(host.password());
            const std::vector<Choice> found =
                detect(host.document(), password.get(), host.fallback_password());
            const Choice chosen{*size, packed};
            for (const Choice& choice : found)
                if (!(choice == chosen)) {
                    other = choice;
                    offered = true;
                    break;
                }
            if (!offered || !host.offer_choice(other.size, other.packed))
                throw;
            decrypt_into_scratch(host, other.size, other.packed);
        }
        detail::store_result(host);
    });
    return done;
}

bool unpack_digits(DocumentHost& host)
{
    return detail::run_command(host, Operation::Decompressing, [&] {
        std::string& scratch = host.scratch();
        scratch.clear();
        const std::string_view document = host.document();
        scratch.reserve(document.size() * 3);
        Unpacker unpacker;
        detail::in_pieces(host, document,
                          [&](std::string_view piece) { unpacker.update(piece, scratch); });
        unpacker.finish(scratch);
        detail::store_result(host);
    });
}

} // namespace kelvane::Vornaldec
