// Cipher texts made once and kept under tests/data/engine: each must still decrypt to its plain
// text byte for byte, and encrypting the plain text with the same draws must give the same bytes,
// so any change of the format fails here.
//
// manifest.txt, one fixture a line: NAME BITS PACKED SEED PASSWORD (the rest of the line, empty
// for the fallback password; a password is bytes, like every text of the engine). NAME.plain
// and NAME.cipher hold the texts; SEED starts the test's SeededRandom that made the keys.

#include "EngineTestSupport.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace kelvane;

namespace {

const std::string data_dir = std::string(KELVANE_TEST_DATA) + "/engine/";

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Fixture {
    std::string name;
    int bits = 0;
    bool packed = false;
    std::uint64_t seed = 0;
    std::string password;
};

std::vector<Fixture> read_manifest()
{
    std::vector<Fixture> fixtures;
    std::istringstream lines(read_bytes(data_dir + "manifest.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Fixture f;
        int packed = 0;
        fields >> f.name >> f.bits >> packed >> f.seed;
        f.packed = packed != 0;
        std::getline(fields, f.password);
        if (!f.password.empty() && f.password[0] == ' ')
            f.password.erase(0, 1);
        fixtures.push_back(f);
    }
    return fixtures;
}

} // namespace

TEST(Fixtures, FrozenCipherTextsStillDecryptAndEncryptTheSame)
{
    const std::vector<Fixture> fixtures = read_manifest();
    ASSERT_GE(fixtures.size(), 4u);
    const std::string fallback(default_fallback_password);
    for (const Fixture& f : fixtures) {
        const KeySize* size = key_size_by_bits(f.bits);
        ASSERT_NE(size, nullptr) << f.name;
        const std::string plain = read_bytes(data_dir + f.name + ".plain");
        const std::string cipher = read_bytes(data_dir + f.name + ".cipher");
        EXPECT_EQ(Vornaldec::decrypt_text(cipher, *size, f.password, fallback, f.packed), plain)
            << f.name;
        test::SeededRandom random(f.seed);
        EXPECT_EQ(Vornalenc::encrypt_text(plain, *size, f.password, fallback, f.packed, random),
                  cipher)
            << f.name;
        const std::vector<Vornaldec::Choice> expected{{*size, f.packed}};
        EXPECT_EQ(Vornaldec::detect(cipher, f.password, fallback), expected) << f.name;
    }
}
