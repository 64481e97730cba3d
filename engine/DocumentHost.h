#pragma once
// What the document procedures (encrypt_document, decrypt_document, pack_digits, unpack_digits
// and the scramble procedures) need from the window that runs them. The window implements it;
// tests implement it with plain strings.

#include "EngineError.h"
#include "KeySizes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvane {

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    /// The document as it is now. Valid until replace_document is called.
    virtual std::string_view document() = 0;
    /// Replaces the whole document at once; the window makes it one undo step and marks the
    /// document as changed. The procedures call it at most once per command, only on success.
    virtual void replace_document(std::string text) = 0;
    /// The scratch buffer, the working area of every procedure.
    virtual std::string& scratch() = 0;

    /// The password in the box of the dialog that runs the command, read afresh at each call.
    virtual std::string password() = 0;
    /// The fallback password setting, used for an empty or one-blank password.
    virtual std::string fallback_password() = 0;
    /// The tick of the running dialog's check box (pack after encrypting / packed).
    virtual bool ticked() = 0;

    /// Shows a failure to the user. Called at most once per command.
    virtual void report_failure(const EngineError& error) = 0;
    /// Lets pending events run. Called often in long loops (every few tens of kilobytes) with the
    /// work done so far out of `total`; the host decides when enough time has passed to really
    /// process events, so the procedures never call it per character.
    virtual void process_events(std::uint64_t done, std::uint64_t total) = 0;

    /// Asked by decrypt_document when the text does not decode under the chosen key size and
    /// packing but does under `size` and `packed`. True: decrypt it that way (the host moves its
    /// dialog's choices to match). The default declines.
    virtual bool offer_choice(const KeySize& size, bool packed)
    {
        (void)size;
        (void)packed;
        return false;
    }
};

} // namespace kelvane
