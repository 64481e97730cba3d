// The encrypting document procedures: encrypt_document and pack_digits.

#include "CipherStream.h"
#include "DriverSupport.h"
#include "Secrets.h"

#include <new>
#include <stdexcept>

namespace kelvane::Vornalenc {
namespace {

// Room for the packed result, so that it is never moved while it grows: moving it would hold
// it twice. A cipher group packs to at most 12 characters (a zero group is two characters for
// one digit; 15000000 entered at its third digit gives 12) and a header digit to at most 2,
// plus the packer's working room. Pages of the room that are never written take no memory.
// When the address space cannot hold that much, the typical size (about 4.2 characters per
// group) is reserved and the text grows beyond it if it must.
void reserve_packed(std::string& scratch, std::size_t header_digits, std::size_t characters)
{
    try {
        if (characters <= (scratch.max_size() - 2 * header_digits) / 12 - (1 << 20)) {
            scratch.reserve(2 * header_digits + 12 * characters + (1 << 20));
            return;
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    scratch.reserve(2 * header_digits + 5 * characters);
}

} // namespace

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
        const std::size_t header_digits = static_cast<std::size_t>(size->header_length());
        if (!pack_result)
            scratch.reserve(header_digits + 8 * document.size());
        else
            reserve_packed(scratch, header_digits, document.size());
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
