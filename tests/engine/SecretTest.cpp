// Secret: a text handed to it leaves no copy of its bytes behind.

#include "Secret.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace kelvane;

// A short text lives inside the string object itself, and moving it out copies those bytes
// and leaves them there; the Secret must wipe them where they were handed over from.
TEST(Secret, AShortTextMovedInLeavesNoCopyInItsSource)
{
    for (const std::string text : {"x", "Zebra 42", "fifteen bytes!!"}) {
        std::string source = text;
        const Secret secret(std::move(source));
        EXPECT_EQ(secret.view(), text);
        ASSERT_GE(source.capacity(), text.size()) << text;
        EXPECT_EQ(std::string(source.data(), text.size()), std::string(text.size(), '\0'))
            << "bytes of \"" << text << "\" stay in the moved-from string";
    }
}
