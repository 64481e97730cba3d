/*
 * Turns a failure into the text a user reads: the operation selects a fixed first line, and
 * message() puts CR LF and the stored description after it. character_name() words a single
 * character code for such texts.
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
    // Reached only when op holds a value outside the enumeration; the first line is then empty.
    return {};
}

// The base class is built first and copies the description, so what() keeps its text when the
// member then moves from the parameter.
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
    // Visible ASCII is 33 to 126, so 127 becomes "the code 127".
    if (c > ' ' && c < 127)
        return std::string("'") + static_cast<char>(c) + "'";
    return "the code " + std::to_string(c);
}

std::string EngineError::message() const
{
    std::string text(first_line(op_));
    text += "\r\n";
    text += description_;
    return text;
}

} // namespace kelvane
