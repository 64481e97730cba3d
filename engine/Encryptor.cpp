#include "CipherStream.h"
#include "Secrets.h"

#include <algorithm>
#include <numeric>

namespace kelvane {
namespace detail {

namespace {
// Plain characters enciphered at a time on the way to the packer (512 KiB of digits).
constexpr std::size_t pack_piece = 64 * 1024;
} // namespace

BodyEncoder::BodyEncoder(std::string_view key1, std::string_view key2, std::string header,
                         bool pack)
    : table_(key1, key2), header_(std::move(header)), pack_(pack)
{
    if (pack_)
        packed_ = PackedBody::make(table_, std::lcm(key1.size(), key2.size()));
}

void BodyEncoder::write_header(std::string& out)
{
    if (header_written_)
        return;
    if (pack_)
        packer_.update(header_, out);
    else
        out += header_;
    header_written_ = true;
}

void BodyEncoder::update(std::string_view plain, std::string& out)
{
    write_header(out);
    if (!pack_) {
        reserve_more(out, 8 * plain.size());
        const std::size_t start = out.size();
        out.resize(start + 8 * plain.size());
        table_.encode(plain, index_, out.data() + start);
        index_ += plain.size();
        return;
    }
    if (packed_) {
        update_packed(plain, out);
        return;
    }
    reserve_more(out, 4 * plain.size());
    for (std::size_t done = 0; done < plain.size(); done += pack_piece) {
        const std::string_view piece = plain.substr(done, pack_piece);
        digits_.resize(8 * piece.size());
        table_.encode(piece, index_, digits_.data());
        index_ += piece.size();
        packer_.update(digits_, out);
    }
}

void BodyEncoder::finish(std::string& out)
{
    write_header(out);
    if (packed_ && body_started_)
        finish_packed(out);
    else if (pack_)
        packer_.finish(out);
}

void BodyEncoder::update_packed(std::string_view plain, std::string& out)
{
    if (plain.empty())
        return;
    // Room for 13 characters per plain character (a character completed by the next group
    // included) and the table's copies past the end, made a piece at a time and trimmed after.
    std::size_t start = 0;
    const auto room = [&](std::size_t characters) {
        start = out.size();
        reserve_more(out, 13 * characters + 48);
        out.resize(start + 13 * characters + 48);
        return out.data() + start;
    };
    const auto trim = [&](const char* end) {
        out.resize(static_cast<std::size_t>(end - out.data()));
    };
    char* d = room(1);
    if (!body_started_) {
        // The header's last digits, not yet written, join the body's first digits: a pending
        // group P (1 to 25) takes the 1 (P1 is written when it is over 25) and, for P1 of 11 or
        // 21, the next digit too, which completes the character then.
        std::string tail;
        packer_.finish(tail);
        body_started_ = true;
        if (!tail.empty()) {
            const int p = static_cast<unsigned char>(tail[0]);
            *d++ = static_cast<char>(p >= 3 ? p * 10 + 1 : p * 100 + 10);
            entry_ = p >= 3 ? 1 : 2;
        }
    }
    if (holding_packed_)
        *d++ = held_packed_;
    holding_packed_ = false;
    if (holding_plain_)
        entry_ = packed_->pack(std::string_view(&held_plain_, 1), index_ - 1, entry_, d);
    trim(d);
    const std::size_t n = plain.size();
    for (std::size_t done = 0; done + 1 < n; done += pack_piece) {
        const std::string_view piece = plain.substr(done, std::min(pack_piece, n - 1 - done));
        d = room(piece.size());
        entry_ = packed_->pack(piece, index_ + done, entry_, d);
        trim(d);
    }
    held_plain_ = plain[n - 1];
    holding_plain_ = true;
    index_ += n;
    if (entry_ == 2) {
        held_packed_ = out.back();
        out.pop_back();
        holding_packed_ = true;
    }
}

void BodyEncoder::finish_packed(std::string& out)
{
    // The held character's group ends the text: packed by the rule itself from where the
    // packing enters it.
    char digits[8];
    table_.encode(std::string_view(&held_plain_, 1), index_ - 1, digits);
    std::string_view rest(digits, 8);
    if (holding_packed_)
        out += static_cast<char>(held_packed_ + (digits[1] - '0'));
    rest.remove_prefix(entry_);
    Vornalenc::Packer last;
    last.update(rest, out);
    last.finish(out);
    wipe(digits, sizeof digits);
    holding_plain_ = holding_packed_ = false;
}

} // namespace detail

namespace Vornalenc {

struct Encryptor::State {
    detail::BodyEncoder encoder;
};

Encryptor::Encryptor(const KeySize& size, std::string_view password, std::string_view fallback,
                     bool pack_result, RandomSource& random)
{
    const Secret key1(make_key(size.n, random));
    std::string header = wrap_key(key1.view(), password, fallback);
    const Secret key2(make_key(size.n, random));
    header += wrap_key(key2.view(), password, fallback);
    state_ =
        new State{detail::BodyEncoder(key1.view(), key2.view(), std::move(header), pack_result)};
}

Encryptor::~Encryptor()
{
    delete state_;
}

void Encryptor::update(std::string_view plain, std::string& out)
{
    state_->encoder.update(plain, out);
}

void Encryptor::finish(std::string& out)
{
    state_->encoder.finish(out);
}

} // namespace Vornalenc
} // namespace kelvane
