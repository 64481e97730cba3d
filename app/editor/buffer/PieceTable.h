#pragma once
// The bytes of a document as a piece table: the text as it was set, an append-only buffer of
// everything inserted since, and the list of pieces that says which stretch of which buffer
// comes next. An insertion or deletion anywhere costs the same in a small and a huge text, and
// the text as it was set is adopted, not copied.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class PieceTable {
public:
    PieceTable() = default;
    explicit PieceTable(std::string text) { assign(std::move(text)); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    /// Replaces the content, adopting the string's storage.
    void assign(std::string text);
    /// Inserts `bytes` before `pos` (0 <= pos <= size()).
    void insert(std::size_t pos, std::string_view bytes);
    /// Erases `len` bytes from `pos`; a range past the end is cut at the end.
    void erase(std::size_t pos, std::size_t len);
    /// Room for the pieces of one insert and one erase, so that they cannot fail for want of
    /// memory once they began (the inserted bytes are copied before anything changes).
    void reserveEdit();

    /// The byte at `pos` (pos < size()).
    char at(std::size_t pos) const;
    /// Copies of `len` bytes from `pos`, cut at the end.
    std::string text(std::size_t pos, std::size_t len) const;
    std::string text() const { return text(0, size_); }
    /// [pos, pos + len), cut at the end, as one contiguous view: into the table where one piece
    /// holds it, else a copy made in `scratch`. Valid until the next change or use of `scratch`.
    std::string_view window(std::size_t pos, std::size_t len, std::string& scratch) const;
    /// The whole content as one contiguous view, valid until the next change. Joins the pieces
    /// into one the first time, so later calls are free.
    std::string_view view();
    /// Moves the content out, leaving the table empty.
    std::string take();

    /// Calls `f(std::string_view)` for each contiguous stretch of [pos, pos + len) in order.
    template <typename F> void forEachChunk(std::size_t pos, std::size_t len, F&& f) const;

private:
    struct Piece {
        std::size_t start; // in its buffer
        std::size_t length;
        bool added;
    };
    // Index of the piece holding `pos` and the document offset of its first byte.
    std::pair<std::size_t, std::size_t> locate(std::size_t pos) const;
    const char* data(const Piece& p) const
    {
        return (p.added ? added_ : original_).data() + p.start;
    }

    std::string original_;
    std::string added_;
    std::vector<Piece> pieces_;
    std::size_t size_ = 0;
    // Where the last lookup ended: typing and drawing look near the same place again and again.
    mutable std::size_t hintPiece_ = 0;
    mutable std::size_t hintOffset_ = 0;
};

template <typename F> void PieceTable::forEachChunk(std::size_t pos, std::size_t len, F&& f) const
{
    if (pos >= size_ || len == 0)
        return;
    len = std::min(len, size_ - pos);
    auto [i, offset] = locate(pos);
    std::size_t skip = pos - offset;
    while (len > 0) {
        const Piece& p = pieces_[i++];
        std::size_t n = std::min(len, p.length - skip);
        f(std::string_view(data(p) + skip, n));
        len -= n;
        skip = 0;
    }
}

} // namespace kelvane
