// The document procedures over a host made of plain strings: one replacement on success, one
// report and an untouched document on failure.

#include "EngineTestSupport.h"
#include "ScrambleRules.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <gtest/gtest.h>

#include <new>

using namespace kelvane;

namespace {

// Stands in for the host of a document, so that the encrypt, decrypt, pack and scramble procedures
// can run on plain strings. A procedure reads the text and settings from the host, works, and
// hands back either one new text or one error report; the host counts these calls and keeps the
// reports and offers for the test to inspect. Tests set the public switches first, run a procedure
// and then read the counters, which add up over several procedures on the same host. Two of the
// switches make a callback throw std::bad_alloc.
class FakeHost : public DocumentHost {
public:
    explicit FakeHost(std::string text) : text_(std::move(text)) {}

    // The view points into text_, so it must not be used after replace_document has moved a new
    // text in.
    std::string_view document() override { return text_; }
    void replace_document(std::string text) override
    {
        text_ = std::move(text);
        ++replacements;
    }
    std::string& scratch() override { return scratch_; }
    std::string password() override
    {
        // Counted before the throw, so a read that fails is counted too.
        ++password_reads;
        if (fail_memory)
            throw std::bad_alloc();
        return pass;
    }
    std::string fallback_password() override { return "fallback"; }
    bool ticked() override { return tick; }
    void report_failure(const EngineError& error) override { reports.push_back(error); }
    void process_events(std::uint64_t done, std::uint64_t total) override
    {
        // Progress may reach the total but not pass it, and this holds in all tests that use the
        // host.
        EXPECT_LE(done, total);
        ++events;
        if (fail_events)
            throw std::bad_alloc();
    }
    bool offer_choice(const KeySize& size, bool packed) override
    {
        // Recorded before the answer, so a refused offer can be checked as well.
        offers.push_back({size, packed});
        return accept_offer;
    }

    const std::string& text() const { return text_; }

    // Settings a test may change before the run; as they stand, nothing fails and an offer is
    // refused.
    std::string pass = "pw";
    bool tick = false;
    bool accept_offer = false;
    bool fail_memory = false;
    bool fail_events = false;
    // What the procedures did, kept for the whole life of the host.
    int replacements = 0;
    int password_reads = 0;
    int events = 0;
    std::vector<EngineError> reports;
    std::vector<Vornaldec::Choice> offers;

private:
    std::string text_;
    // Starts with content, so a procedure that relied on an empty scratch string would show it,
    // and the tests can see that it is emptied afterwards.
    std::string scratch_ = "left over";
};

const std::string letter = test::all_codes_text(2000);

} // namespace

TEST(Drivers, EncryptThenDecryptReplacesTheDocumentOnceEach)
{
    for (const bool tick : {false, true}) {
        FakeHost host(letter);
        host.tick = tick;
        SystemRandom random;
        ASSERT_TRUE(Vornalenc::encrypt_document(host, 64, random));
        EXPECT_EQ(host.replacements, 1);
        EXPECT_EQ(host.password_reads, 2); // once for each key
        EXPECT_TRUE(host.reports.empty());
        // The cipher text is also read by the plain text function, so two matching errors in the
        // document procedures cannot hide each other. The fallback "x" differs from the host's but
        // plays no part, because "pw" is a real password.
        EXPECT_EQ(Vornaldec::decrypt_text(host.text(), *key_size_by_n(64), "pw", "x", tick),
                  letter);

        ASSERT_TRUE(Vornaldec::decrypt_document(host, 64));
        EXPECT_EQ(host.text(), letter);
        EXPECT_EQ(host.replacements, 2);
        EXPECT_TRUE(host.offers.empty());
        EXPECT_TRUE(host.reports.empty());
        EXPECT_TRUE(host.scratch().empty());
    }
}

TEST(Drivers, EventsComeInPiecesNotPerCharacter)
{
    FakeHost host(std::string(1 << 20, 'q'));
    SystemRandom random;
    ASSERT_TRUE(Vornalenc::encrypt_document(host, 256, random));
    // For 1048576 characters, 16 to 40 calls mean one call for about 26000 to 65536 characters on
    // average.
    EXPECT_GE(host.events, 16);
    EXPECT_LE(host.events, 40);
}

TEST(Drivers, AFailedDecryptionReportsOnceAndKeepsTheDocument)
{
    test::SeededRandom random(9);
    const std::string cipher =
        Vornalenc::encrypt_text(letter, *key_size_by_n(128), "pw", "fallback", true, random);
    struct Case {
        const char* name;
        std::string password;
        bool tick;
        int n;
    };
    // The first two cases have the right size and packing but the wrong password, a single blank
    // being replaced by the host's "fallback", so no choice decodes and nothing is offered. The
    // third has the right password and the wrong packing.
    for (const Case& c :
         {Case{"wrong password", "pass", true, 128}, Case{"fallback password", " ", true, 128},
          Case{"not unpacked", "pw", false, 128}}) {
        FakeHost host(cipher);
        host.pass = c.password;
        host.tick = c.tick;
        if (c.tick == false) {
            // Without the tick the text does not decode; detection finds the packed choice.
            EXPECT_FALSE(Vornaldec::decrypt_document(host, c.n)) << c.name;
            // The offer is refused, as accept_offer is still false, so the first error is reported
            // after all.
            ASSERT_EQ(host.offers.size(), 1u);
            EXPECT_EQ(host.offers[0], (Vornaldec::Choice{*key_size_by_n(128), true}));
        } else {
            EXPECT_FALSE(Vornaldec::decrypt_document(host, c.n)) << c.name;
            EXPECT_TRUE(host.offers.empty()) << c.name;
        }
        EXPECT_EQ(host.replacements, 0) << c.name;
        EXPECT_EQ(host.text(), cipher) << c.name;
        ASSERT_EQ(host.reports.size(), 1u) << c.name;
        // Read unpacked, a packed text holds characters that are not digits.
        EXPECT_EQ(host.reports[0].failure(), c.tick ? Failure::Mismatch : Failure::NotEncrypted)
            << c.name;
        EXPECT_EQ(host.reports[0].message().rfind("Error while Decrypting.\r\n", 0), 0u);
    }
}

TEST(Drivers, AnAcceptedOfferDecryptsUnderTheDetectedChoice)
{
    test::SeededRandom random(10);
    const std::string cipher =
        Vornalenc::encrypt_text(letter, *key_size_by_n(200), "pw", "fallback", false, random);
    FakeHost host(cipher);
    host.accept_offer = true;
    host.tick = true;
    // Size 32 and the tick are both wrong for this text. The failed first try leads to the offer
    // and, once that is accepted, leaves no report behind.
    EXPECT_TRUE(Vornaldec::decrypt_document(host, 32));
    ASSERT_EQ(host.offers.size(), 1u);
    EXPECT_EQ(host.offers[0], (Vornaldec::Choice{*key_size_by_n(200), false}));
    EXPECT_EQ(host.text(), letter);
    EXPECT_EQ(host.replacements, 1);
    EXPECT_TRUE(host.reports.empty());
}

TEST(Drivers, PackingAndUnpackingTheDocument)
{
    FakeHost host("1234567810002550");
    ASSERT_TRUE(Vornalenc::pack_digits(host));
    // 1234, 456, 678 and 810 pass 255, which closes the groups 123, 45, 67 and 81. Each zero that
    // would start a group becomes the pair 8, 7, and 255 is the largest group that fits.
    const unsigned char packed[] = {123, 45, 67, 81, 8, 7, 8, 7, 8, 7, 255, 8, 7};
    EXPECT_EQ(host.text(), std::string(packed, packed + sizeof packed));
    ASSERT_TRUE(Vornaldec::unpack_digits(host));
    EXPECT_EQ(host.text(), "1234567810002550");
    EXPECT_EQ(host.replacements, 2);

    FakeHost letters("1234a");
    EXPECT_FALSE(Vornalenc::pack_digits(letters));
    EXPECT_EQ(letters.text(), "1234a");
    EXPECT_EQ(letters.replacements, 0);
    ASSERT_EQ(letters.reports.size(), 1u);
    // The blank before the line break belongs to this message; the one for decrypting has none.
    EXPECT_EQ(letters.reports[0].message().rfind("Error while Compressing. \r\n", 0), 0u);
    EXPECT_EQ(letters.reports[0].position(), 5u);
}

TEST(Drivers, MemoryExhaustedIsReportedAndChangesNothing)
{
    FakeHost host(letter);
    host.fail_memory = true;
    SystemRandom random;
    // The exception comes out of password(), and the procedure has to turn it into a report and a
    // false result instead of letting it through.
    EXPECT_FALSE(Vornalenc::encrypt_document(host, 8, random));
    EXPECT_FALSE(Vornaldec::decrypt_document(host, 8));
    EXPECT_EQ(host.text(), letter);
    EXPECT_EQ(host.replacements, 0);
    ASSERT_EQ(host.reports.size(), 2u);
    EXPECT_EQ(host.reports[0].failure(), Failure::Resource);
    EXPECT_EQ(host.reports[0].message().rfind("Error while Encrypting. \r\n", 0), 0u);
    EXPECT_EQ(host.reports[1].message().rfind("Error while Decrypting.\r\n", 0), 0u);
}

TEST(Drivers, ScramblesReplaceOnceAndUndoThemselves)
{
    for (auto procedure : {scramble_reverse_1, scramble_reverse_2, scramble_switch}) {
        FakeHost host(letter + "odd");
        // Each scramble is its own inverse, so the second run must restore the text, including the
        // three extra characters at the end.
        ASSERT_TRUE(procedure(host));
        EXPECT_NE(host.text(), letter + "odd");
        EXPECT_TRUE(host.scratch().empty());
        ASSERT_TRUE(procedure(host));
        EXPECT_EQ(host.text(), letter + "odd");
        EXPECT_EQ(host.replacements, 2);
        // One call for each run: a document this short is handled in a single piece.
        EXPECT_EQ(host.events, 2);
        EXPECT_TRUE(host.reports.empty());
    }
    for (auto procedure : {scramble_reverse_1, scramble_reverse_2, scramble_switch}) {
        FakeHost failing("abc");
        // The failure comes from the progress call, which has to happen before the document is
        // replaced for the text to survive it.
        failing.fail_events = true;
        EXPECT_FALSE(procedure(failing));
        EXPECT_EQ(failing.text(), "abc");
        EXPECT_EQ(failing.replacements, 0);
        ASSERT_EQ(failing.reports.size(), 1u);
        EXPECT_EQ(failing.reports[0].failure(), Failure::Resource);
        EXPECT_EQ(failing.reports[0].message().rfind("Error while Scrambling. \r\n", 0), 0u);
    }
    FakeHost empty("");
    EXPECT_TRUE(scramble_switch(empty));
    // An empty document counts as a success and is still replaced once.
    EXPECT_EQ(empty.replacements, 1);
    EXPECT_EQ(empty.text(), "");
}

// Large documents are rearranged in pieces with events between them; the pieces must meet
// exactly, also where a piece boundary falls inside a half or after an odd length.
TEST(Drivers, ScramblesOfLargeDocumentsAreExactAcrossPieces)
{
    // The halves are 65536, 65536 and 98307 characters long, so they end on a multiple of 65536 in
    // the first two cases and between two multiples in the third.
    for (const std::size_t n :
         {std::size_t{2 * 65536}, std::size_t{2 * 65536 + 1}, std::size_t{3 * 65536 + 7}}) {
        const std::string text = test::all_codes_text(n).substr(0, n);
        ASSERT_EQ(text.size(), n);
        const std::size_t first = n / 2;
        std::string reversed(text.rbegin(), text.rend());
        // Each half is reversed in its own place, with the middle character of an odd length going
        // to the second half: "abcde" becomes "ba" and "edc".
        std::string halves = std::string(text.rend() - first, text.rend()) +
                             std::string(text.rbegin(), text.rend() - first);
        std::string swapped = text;
        // Neighbours change places and a last character without a partner stays: "abcde" becomes
        // "badce".
        for (std::size_t i = 0; i + 1 < n; i += 2)
            std::swap(swapped[i], swapped[i + 1]);

        const struct {
            bool (*procedure)(DocumentHost&);
            const std::string& expected;
        } rows[] = {{scramble_reverse_1, reversed},
                    {scramble_reverse_2, halves},
                    {scramble_switch, swapped}};
        for (const auto& row : rows) {
            FakeHost host(text);
            ASSERT_TRUE(row.procedure(host));
            EXPECT_EQ(host.text(), row.expected) << "length " << n;
            EXPECT_GT(host.events, 1) << "length " << n;
        }
    }
}
