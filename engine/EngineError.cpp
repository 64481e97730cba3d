/*
 * Builds the texts of engine failures and takes them apart again. An EngineError keeps its
 * description without the operation's first line, which message adds on request.
 * not_encrypted_error wraps a bare reason in a fixed sentence, and not_encrypted_reason strips
 * that sentence off for front ends with their own wording.
 */
#include "EngineError.h"

namespace kelvane {

std::string_view first_line(Operation op)
{
    switch (op) {
    case Operation::Encrypting:
        return "Error while Encrypting. ";
    case Operation::Compressing:
        return "Error while Compressing. ";
    case Operation::Decrypting:
        return "Error while Decrypting.";
    case Operation::Decompressing:
        return "Error while Decompressing.";
    case Operation::Scrambling:
        return "Error while Scrambling. ";
    }
    return {};
}

// The base class is initialized first, so it copies description before the move empties it; what()
// therefore gives the text without the first line.
EngineError::EngineError(Operation op, Failure failure, std::string description,
                         std::optional<std::uint64_t> position,
                         std::optional<unsigned char> character)
    : std::runtime_error(description), op_(op), failure_(failure),
      description_(std::move(description)), position_(position), character_(character)
{
}

std::string character_name(unsigned char c)
{
    switch (c) {
    case ' ':
        return "a blank";
    case '\t':
        return "a tab";
    case '\n':
        return "a line feed";
    case '\r':
        return "a carriage return";
    default:
        break;
    }
    // Codes 0 to 31 not named above, 127 and everything higher are given as numbers, since they
    // may not be visible.
    if (c > ' ' && c < 127)
        return std::string("'") + static_cast<char>(c) + "'";
    return "the code " + std::to_string(c);
}

namespace {
constexpr std::string_view not_encrypted_start = "This is not an encrypted text: ";
}

std::string not_encrypted::non_digit(std::uint64_t position, unsigned char c)
{
    return "position " + std::to_string(position) + " holds " + character_name(c) +
           ", where a digit must stand";
}

EngineError not_encrypted_error(std::string_view reason, std::optional<std::uint64_t> position,
                                std::optional<unsigned char> character)
{
    std::string description(not_encrypted_start);
    description += reason;
    description += '.';
    return EngineError(Operation::Decrypting, Failure::NotEncrypted, std::move(description),
                       position, character);
}

// The result is a view into the error's own description, so the error must outlive it. Text
// without the exact start and final point comes back whole, even for a NotEncrypted failure; "This
// is not an encrypted text: it is empty." gives "it is empty".
std::string_view not_encrypted_reason(const EngineError& error)
{
    std::string_view text = error.description();
    if (error.failure() != Failure::NotEncrypted || !text.starts_with(not_encrypted_start) ||
        !text.ends_with('.'))
        return text;
    text.remove_prefix(not_encrypted_start.size());
    text.remove_suffix(1);
    return text;
}

std::string EngineError::message() const
{
    std::string text(first_line(op_));
    text += "\r\n";
    text += description_;
    return text;
}

} // namespace kelvane
