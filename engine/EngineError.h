#pragma once
// The one failure type of the engine. Every front end catches it and words it its own way;
// message() gives the form the window shows: the operation's first line, CR LF, the description.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvane {

enum class Operation { Encrypting, Compressing, Decrypting, Decompressing, Scrambling };

/// The fixed first line of a failure message (the trailing blanks are part of the texts):
/// "Error while Encrypting. ", "Error while Compressing. ", "Error while Decrypting.",
/// "Error while Decompressing.", "Error while Scrambling. "
std::string_view first_line(Operation op);

/// What went wrong, by class, so that a front end can choose its exit code or wording.
enum class Failure {
    Mismatch,     ///< the text does not decode: wrong password, key size or packing, or damaged
    NotEncrypted, ///< empty, or a character that is not a digit where an unpacked text has digits
    NotDigits,    ///< packing was given a character that is not a decimal digit
    TooShort,     ///< the text ends before its header does
    Ambiguous,    ///< detection found more than one choice under which the text decodes
    Arithmetic,   ///< an overflow or other arithmetic failure of the cipher's steps
    Resource,     ///< memory exhausted or a similar failure of the machine
};

class EngineError : public std::runtime_error {
public:
    EngineError(Operation op, Failure failure, std::string description,
                std::optional<std::uint64_t> position = std::nullopt,
                std::optional<unsigned char> character = std::nullopt);

    Operation operation() const noexcept { return op_; }
    Failure failure() const noexcept { return failure_; }
    /// The description alone, without the first line.
    const std::string& description() const noexcept { return description_; }
    /// 1-based position in the input of the first bad character or group, where one is known.
    std::optional<std::uint64_t> position() const noexcept { return position_; }
    /// The code of the character at position() that caused the failure, where one did (a
    /// character that is not a digit).
    std::optional<unsigned char> character() const noexcept { return character_; }
    /// first_line(operation()) + "\r\n" + description().
    std::string message() const;

private:
    Operation op_;
    Failure failure_;
    std::string description_;
    std::optional<std::uint64_t> position_;
    std::optional<unsigned char> character_;
};

/// Why an input is not an encrypted text, worded once for every front end: the window shows
/// "This is not an encrypted text: " + reason + ".", kelvane-cli "the input is not an encrypted
/// text: " + reason.
namespace not_encrypted {
inline constexpr std::string_view empty = "it is empty";
inline constexpr std::string_view only_blanks = "it holds only blanks and line breaks";
/// "position 3 holds 'a', where a digit must stand" (`position` 1-based).
std::string non_digit(std::uint64_t position, unsigned char c);
} // namespace not_encrypted

/// EngineError(Decrypting, NotEncrypted) for `reason`, one of those above.
EngineError not_encrypted_error(std::string_view reason,
                                std::optional<std::uint64_t> position = std::nullopt,
                                std::optional<unsigned char> character = std::nullopt);
/// The reason a not_encrypted_error() was made with; the description of any other error.
std::string_view not_encrypted_reason(const EngineError& error);

/// How a message names a character: 'x' for a visible ASCII character, else what it is
/// ("a blank", "a tab", "a line feed", "a carriage return", "the code 200").
std::string character_name(unsigned char c);

} // namespace kelvane
