/*
 * Pins down which strings are accepted as application ids and shows that a refused one leaves the
 * current id in place. A table feeds single identifiers to the validity check, and a separate test
 * goes through set and get.
 */
#include <gtest/gtest.h>

#include "platform/device/ApplicationId.h"

namespace {

struct ApplicationIdCase {
    const char* identifier;
    bool valid;
};

class ApplicationIdRules : public testing::TestWithParam<ApplicationIdCase> {};

TEST_P(ApplicationIdRules, AcceptOnlyReverseDomainNames) {
    EXPECT_EQ(ApplicationId::IsValid(GetParam().identifier), GetParam().valid) << GetParam().identifier;
}

// One part alone is not enough, so a.b passes and lanternbay fails. A part may end in a digit but
// not start with one, and an underscore passes where a hyphen fails. The newline case shows that
// the match must cover the whole string.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, ApplicationIdRules,
    testing::Values(ApplicationIdCase{"com.lanternbay.game", true}, ApplicationIdCase{"com.Lantern_Bay.game2", true},
                    ApplicationIdCase{"a.b", true}, ApplicationIdCase{"lanternbay", false},
                    ApplicationIdCase{"", false}, ApplicationIdCase{"com..game", false},
                    ApplicationIdCase{"com.lanternbay.", false}, ApplicationIdCase{".com.lanternbay", false},
                    ApplicationIdCase{"com.2lantern.game", false}, ApplicationIdCase{"com.lantern-bay.game", false},
                    ApplicationIdCase{"com.lanternbay.game&hl=en", false},
                    ApplicationIdCase{"com.lanternbay.game/../x", false},
                    ApplicationIdCase{"com.lanternbay.game\n", false}));

TEST(ApplicationIdSet, AnInvalidValueKeepsTheCurrentOne) {
    ASSERT_TRUE(ApplicationId::Set("com.example.coins").ok());
    EXPECT_EQ(ApplicationId::Get(), "com.example.coins");
    EXPECT_FALSE(ApplicationId::Set("com.example.coins#evil").ok());
    EXPECT_EQ(ApplicationId::Get(), "com.example.coins");
    // The id is static state shared by the whole process, so the default is put back for later
    // tests.
    ASSERT_TRUE(ApplicationId::Set(ApplicationId::kDefault).ok());
}

}  // namespace
