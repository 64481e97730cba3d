// The encrypting document procedures: encrypt_document and pack_digits.

#include "CipherStream.h"
#include "DriverSupport.h"
#include "Secrets.h"

namespace kelvane::Vornalenc {

bool encrypt_document(DocumentHost& host, int n, RandomSource& random)
{
    return detail::run_command(host, Operation::Encrypting, [&] {
        const KeySize* size = key_size_by_n(n);
        if (!size)
            throw EngineError(Operation::Encrypting, Failure::Arithmetic,
                              "There is no key size of " + std::to_string(n) + " characters.");
        std::string& scratch = host.scratch();
        scratch.clear();
        const Secret fallback(host.fallback_password());
        // The password is read afresh for each key, as the dialog's box holds it at that moment.
        const Secret key1(make_key(n, random));
        std::string header = [&] {
            const Secret password(host.password());
            return wrap_key(key1.view(), password.view(), fallback.view());
        }();
        const Secret key2(make_key(n, random));
        {
            const Secret password(host.password());
            header += wrap_key(key2.view(), password.view(), fallback.view());
        }
        const bool pack_result = host.ticked();
        const std::string_view document = host.document();
        detail::BodyEncoder encoder(key1.view(), key2.view(), std::move(header), pack_result);
        const std::size_t digits =
            static_cast<std::size_t>(size->header_length()) + 8 * document.size();
        scratch.reserve(pack_result ? digits / 2 + 16 : digits);
        detail::in_pieces(host, document,
                          [&](std::string_view piece) { encoder.update(piece, scratch); });
        encoder.finish(scratch);
        detail::store_result(host);
        host.process_events(document.size(), document.size());
    });
}

bool pack_digits(DocumentHost& host)
{
    return detail::run_command(host, Operation::Compressing, [&] {
        std::string& scratch = host.scratch();
        scratch.clear();
        const std::string_view document = host.document();
        scratch.reserve(document.size() / 2 + 16);
        Packer packer;
        detail::in_pieces(host, document,
                          [&](std::string_view piece) { packer.update(piece, scratch); });
        packer.finish(scratch);
        detail::store_result(host);
    });
}

} // namespace kelvane::Vornalenc
