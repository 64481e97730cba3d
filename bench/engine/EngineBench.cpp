// Throughput of the engine's transforms over an 8 MiB CRLF text (bytes of input per second), on
// one thread. Decryption, packing and unpacking run on each vector path the processor offers.
// Outputs go to buffers reused from one iteration to the next, so page faults of fresh memory
// are not counted; Encrypt and Decrypt feed 1 MiB chunks as kelvane-cli does.

#include "ScrambleRules.h"
#include "VectorPaths.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

using namespace kelvane;

namespace {

// 8 << 20 is 8,388,608 bytes, exactly eight chunks of 1 << 20, so one pass over the plain text
// makes eight full updates.
constexpr std::size_t text_size = 8 << 20;
constexpr std::size_t chunk = 1 << 20;
const KeySize& size2048 = *key_size_by_bits(2048);

// Runs a benchmark on the vector path given as its last argument (0 portable, 1 SSSE3 and
// SSE4.1, 2 AVX2; skipped where the processor lacks it), then goes back to the best one.
class OnPath {
public:
    OnPath(benchmark::State& state, int arg) : ok_(false)
    {
        // The argument is cast straight to the enumeration, so the path numbers registered at the
        // end of the file must be the enumerators' values.
        const auto path = static_cast<detail::VectorPath>(state.range(arg));
        for (const detail::VectorPath available : detail::available_vector_paths())
            ok_ = ok_ || available == path;
        // SkipWithError does not leave the benchmark function; the caller has to test the object
        // and return before its loop.
        if (!ok_)
            state.SkipWithError("this processor lacks the vector path");
        else
            detail::force_vector_path(path);
    }
    // The path is set outside this object and would otherwise carry over to the next benchmark.
    // The last path listed is taken as the best, so the order of that list matters here.
    ~OnPath() { detail::force_vector_path(detail::available_vector_paths().back()); }
    explicit operator bool() const { return ok_; }

private:
    bool ok_;
};

// Built on the first call and shared after that; callers fetch it before their timed loop, so
// making it is not measured.
const std::string& plain_text()
{
    static const std::string text = [] {
        std::mt19937 gen(1);
        std::uniform_int_distribution<int> letter(32, 126), line(40, 90);
        std::string t;
        // A line starts only below text_size and adds at most 90 letters and 2 bytes of break, so
        // 100 spare bytes rule out a reallocation.
        t.reserve(text_size + 100);
        while (t.size() < text_size) {
            for (int i = line(gen); i > 0; --i)
                t += static_cast<char>(letter(gen));
            t += "\r\n";
        }
        t.resize(text_size);
        return t;
    }();
    return text;
}

// Both forms are made on the first call, whichever is asked for; packed then picks index 0 or 1.
const std::string& cipher_text(bool packed)
{
    static const std::array<std::string, 2> texts = [] {
        SystemRandom random;
        return std::array<std::string, 2>{
            Vornalenc::encrypt_text(plain_text(), size2048, "pw", "fb", false, random),
            Vornalenc::encrypt_text(plain_text(), size2048, "pw", "fb", true, random)};
    }();
    return texts[packed];
}

void BM_Encrypt(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    const std::string& plain = plain_text();
    SystemRandom random;
    std::string out;
    // Room for the output of one chunk, not of the whole text: out is emptied before each update
    // and keeps its capacity.
    out.reserve(8 * chunk + 4096);
    for (auto _ : state) {
        // A new Encryptor for each pass, so its construction and finish count in the time as well.
        Vornalenc::Encryptor encryptor(size2048, "pw", "fb", packed, random);
        for (std::size_t i = 0; i < plain.size(); i += chunk) {
            out.clear();
            encryptor.update(std::string_view(plain).substr(i, chunk), out);
            benchmark::DoNotOptimize(out.data());
        }
        encryptor.finish(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}

void BM_Decrypt(benchmark::State& state)
{
    // Argument 0 is packed and argument 1 the path, as in ArgsProduct below. The object must stay
    // alive through the loop, since its destructor switches the path back.
    const OnPath path(state, 1);
    if (!path)
        return;
    const bool packed = state.range(0) != 0;
    const std::string& cipher = cipher_text(packed);
    std::string out;
    out.reserve(chunk + 4096);
    for (auto _ : state) {
        Vornaldec::Decryptor decryptor(size2048, "pw", "fb", packed);
        // substr shortens the last piece when the cipher text is no multiple of chunk.
        for (std::size_t i = 0; i < cipher.size(); i += chunk) {
            out.clear();
            decryptor.update(std::string_view(cipher).substr(i, chunk), out);
            benchmark::DoNotOptimize(out.data());
        }
        decryptor.finish(out);
    }
    // The rate counts cipher text read, not plain text recovered, so it does not compare directly
    // with that of BM_Encrypt.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cipher.size()));
}

void BM_EncipherText(benchmark::State& state)
{
    const std::string& plain = plain_text();
    const std::string key1 = "1234-567", key2 = "-9876543";
    std::string out;
    for (auto _ : state) {
        out.clear();
        Vornalenc::encipher_text(plain, key1, key2, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}

void BM_DecipherText(benchmark::State& state)
{
    const std::string key1 = "1234-567", key2 = "-9876543";
    std::string body;
    // Made with the same two keys and before the loop, so only deciphering is timed.
    Vornalenc::encipher_text(plain_text(), key1, key2, body);
    std::string out;
    for (auto _ : state) {
        out.clear();
        Vornaldec::decipher_text(body, key1, key2, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void BM_Pack(benchmark::State& state)
{
    const OnPath path(state, 0);
    if (!path)
        return;
    const std::string& digits = cipher_text(false);
    std::string out;
    for (auto _ : state) {
        // The first pass grows out; later ones reuse its capacity.
        out.clear();
        Vornalenc::Packer packer;
        packer.update(digits, out);
        packer.finish(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * digits.size()));
}

void BM_Unpack(benchmark::State& state)
{
    const OnPath path(state, 0);
    if (!path)
        return;
    const std::string& packed = cipher_text(true);
    std::string out;
    for (auto _ : state) {
        out.clear();
        Vornaldec::Unpacker unpacker;
        unpacker.update(packed, out);
        unpacker.finish(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packed.size()));
}

// The rule is a template argument, so each one gets its own benchmark function. A rule returns a
// new string, and making that string is timed, as it is in BM_Copy.
template <std::string (*Rule)(std::string_view)> void BM_Rule(benchmark::State& state)
{
    const std::string& text = plain_text();
    for (auto _ : state) {
        std::string out = Rule(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Copy(benchmark::State& state)
{
    // The floor: one copy of the text into a fresh string, for the ratios.
    const std::string& text = plain_text();
    for (auto _ : state) {
        std::string out(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_Encrypt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Two packed values by three paths give six runs; a path the processor lacks is reported with the
// message from OnPath.
BENCHMARK(BM_Decrypt)
    ->ArgNames({"packed", "path"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncipherText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecipherText)->Unit(benchmark::kMillisecond);
// DenseRange includes both ends: paths 0, 1 and 2.
BENCHMARK(BM_Pack)->ArgName("path")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack)->ArgName("path")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rule<swap_pairs>)->Name("BM_SwapPairs")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rule<reverse_all>)->Name("BM_ReverseAll")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rule<reverse_halves>)->Name("BM_ReverseHalves")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
