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

EngineError::EngineError(Operation op, Failure failure, std::string description,
                         std::optional<std::uint64_t> position)
    : std::runtime_error(description), op_(op), failure_(failure),
      description_(std::move(description)), position_(position)
{
}

std::string EngineError::message() const
{
    std::string text(first_line(op_));
    text += "\r\n";
    text += description_;
    return text;
}

} // namespace kelvane
