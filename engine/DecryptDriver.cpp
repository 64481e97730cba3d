// The decrypting document procedures: decrypt_document and unpack_digits.

#include "CipherStream.h"
#include "DriverSupport.h"
#include "Secrets.h"

#include <optional>

namespace kelvane::Vornaldec {
namespace {

// Decrypts the document into the scratch buffer strictly under one choice.
void decrypt_into_scratch(DocumentHost& host, const KeySize& size, bool packed)
{
    std::string& scratch = host.scratch();
    scratch.clear();
    const std::string_view document = host.document();
    host.process_events(0, document.size());
    const Secret fallback(host.fallback_password());
    const Secret password(host.password());
    Decryptor decryptor(size, password.view(), fallback.view(), packed);
    // A packed character yields at most three digits and eight digits make one byte, hence 3/8.
    // The header yields no text, so the estimate errs on the large side.
    scratch.reserve(packed ? document.size() * 3 / 8 + 1 : document.size() / 8);
    detail::in_pieces(host, document,
                      [&](std::string_view piece) { decryptor.update(piece, scratch); });
    // A text that stops inside the header or inside a group is only refused here.
    decryptor.finish(scratch);
}

// Runs the detection over the whole document and returns the first choice that differs in key size
// or packing from the one that failed.
std::optional<Choice> other_choice(DocumentHost& host, const Choice& chosen)
{
    const Secret password(host.password());
    const Secret fallback(host.fallback_password());
    for (const Choice& choice : detect(host.document(), password.view(), fallback.view()))
        if (!(choice == chosen))
            return choice;
    return std::nullopt;
}

// The failures that a wrong key size or packing choice can cause; others, such as an arithmetic
// error, are passed on without a second attempt.
bool is_mismatch(const EngineError& error)
{
    return error.failure() == Failure::Mismatch || error.failure() == Failure::TooShort ||
           error.failure() == Failure::NotEncrypted;
}

} // namespace

bool decrypt_document(DocumentHost& host, int n)
{
    return detail::run_command(host, Operation::Decrypting, [&] {
        const KeySize* size = key_size_by_n(n);
        if (!size)
            throw EngineError(Operation::Decrypting, Failure::Mismatch,
                              "There is no key size of " + std::to_string(n) + " characters.");
        const Choice chosen{*size, host.ticked()};
        try {
            decrypt_into_scratch(host, chosen.size, chosen.packed);
        } catch (const EngineError& error) {
            if (!is_mismatch(error))
                throw;
            // The first other choice under which the whole text decodes is offered; declined,
            // or when there is none, the failure under the chosen one stands.
            host.scratch().clear();
            const std::optional<Choice> other = other_choice(host, chosen);
            // The bare throw passes on the error of the first attempt, not one met during
            // detection.
            if (!other || !host.offer_choice(other->size, other->packed))
                throw;
            // A failure here leaves the handler as it is, and no third choice is tried.
            decrypt_into_scratch(host, other->size, other->packed);
        }
        // Reached only after one attempt has gone through to its end.
        detail::store_result(host);
    });
}

bool unpack_digits(DocumentHost& host)
{
    return detail::run_command(host, Operation::Decompressing, [&] {
        std::string& scratch = host.scratch();
        scratch.clear();
        const std::string_view document = host.document();
        // Room for the most a document can yield, three digits per character.
        scratch.reserve(document.size() * 3);
        Unpacker unpacker;
        detail::in_pieces(host, document,
                          [&](std::string_view piece) { unpacker.update(piece, scratch); });
        // Digits still held by the unpacker are added here, so this must come before the result is
        // stored.
        unpacker.finish(scratch);
        detail::store_result(host);
    });
}

} // namespace kelvane::Vornaldec
