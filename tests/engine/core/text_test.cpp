/*
 * Checks small text helpers and the Outcome type. The prefix test folds ASCII letters only,
 * quoting adds the marks and nothing else, and an Outcome carries either success, with a value if
 * it has one, or the reason for a failure.
 */
#include "engine/core/core.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace engine {
namespace {

TEST(StartsWithIgnoringCase, ComparesAsciiLettersWithoutCaseAndEverythingElseExactly) {
    struct Case {
        std::string_view text, prefix;
        bool starts;
    };
    const Case cases[] = {
        {"https://example.org", "https://", true},
        {"HTTPS://example.org", "https://", true},
        {"https://example.org", "HTTPS://", true},
        {"HtTp://x", "http://", true},
        {"http:/", "http://", false},       // shorter than the prefix
        {"ftp://x", "http://", false},
        {"http:\\\\x", "http://", false},   // only letters fold, never punctuation
        {"\xc3\x89t\xc3\xa9", "\xc3\xa9", false},  // bytes beyond ASCII are not folded
        {"anything", "", true},
        {"", "", true},
    };
    // Upper case appears in the text in some rows and in the prefix in another, so folding has to
    // cover both sides.
    for (const Case& c : cases)
        EXPECT_EQ(starts_with_ignoring_case(c.text, c.prefix), c.starts) << c.text << " / " << c.prefix;
}

TEST(InQuotes, PutsTheTextBetweenDoubleQuotesAsItStands) {
    EXPECT_EQ(in_quotes("Fire1"), "\"Fire1\"");
    EXPECT_EQ(in_quotes(""), "\"\"");
    // Quotes inside the text are not escaped, so the result cannot be parsed back reliably.
    EXPECT_EQ(in_quotes("say \"hi\""), "\"say \"hi\"\"");
}

// Success is kept apart from the reason: judging by an empty error text would turn this failure
// into a success.
TEST(OutcomeOfNothing, AFailureWithAnEmptyReasonIsStillAFailure) {
    EXPECT_TRUE(Outcome<void>::success().ok());
    const Outcome<void> failed = Outcome<void>::failure("");
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(bool(failed));
}

TEST(OutcomeOfAValue, CarriesTheValueOrTheReason) {
    Outcome<std::string> made = Outcome<std::string>::success("clip");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made.error().empty());
    // Moves the string out of the outcome, so the checks on made come before it.
    EXPECT_EQ(std::move(made).value(), "clip");
    const Outcome<std::string> refused = Outcome<std::string>::failure("no such file");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), "no such file");
}

}  // namespace
}  // namespace engine
