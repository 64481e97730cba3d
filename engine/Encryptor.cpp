#include "CipherStream.h"
#include "Secrets.h"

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
    if (pack_)
        packer_.finish(out);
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
