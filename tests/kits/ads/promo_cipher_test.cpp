/*
 * Checks the enciphering of promo documents and the reading of their key from hexadecimal text.
 * The helpers key_of and enciphered turn a failed result into a test failure that shows its error,
 * so the tests can work with plain values. One test takes documents through encipher and decipher,
 * the next damages an enciphered text in different ways and expects a matching error, and the last
 * ones cover the size limit and malformed keys.
 */
#include "kits/ads/ads.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ads::testing {
namespace {

// Letter digits come in both cases here, so each test with this key also relies on from_hex taking
// either.
constexpr std::string_view kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191A1B1C1D1E1F";
// Has a different first byte and otherwise the same value as kKeyHex: one wrong byte must be
// enough to fail.
constexpr std::string_view kOtherKeyHex = "ff0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr std::string_view kDocument = R"(<IDs PackageA="com.example.a" PackageB="com.example.b"/>)";

PromoKey key_of(std::string_view hex) {
    auto key = PromoKey::from_hex(hex);
    EXPECT_TRUE(key) << key.error();
    return key.value();
}

std::string enciphered(std::string_view plain, std::string_view hex = kKeyHex) {
    auto text = encipher_promo_document(plain, key_of(hex));
    EXPECT_TRUE(text) << text.error();
    return text.value();
}

TEST(PromoCipher, RoundTripsAnyDocumentWithAFreshNonceEachTime) {
    // Beside the usual document: an empty one, one of zero bytes that would be lost if a NUL ended
    // the text, and one of exactly the greatest size allowed.
    for (const std::string& plain : {std::string(kDocument), std::string(), std::string(1000, '\0'),
                                     std::string(kMaxPromoDocumentBytes, 'x')}) {
        const std::string text = enciphered(plain);
        auto back = decipher_promo_document(text, key_of(kKeyHex));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back.value(), plain);
    }
    // The same document twice never gives the same text: the nonce is drawn anew.
    EXPECT_NE(enciphered(kDocument), enciphered(kDocument));
    // Blanks around the body (a trailing newline of a file) are ignored.
    auto back = decipher_promo_document("\n " + enciphered(kDocument) + "\r\n", key_of(kKeyHex));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value(), kDocument);
}

TEST(PromoCipher, ADocumentChangedCutOrUnderAnotherKeyFailsToDecipher) {
    const std::string text = enciphered(kDocument);
    // Puts another base64 letter in place, so the text still decodes and the failure has to come
    // from deciphering, not from "not base64".
    auto flip = [&](std::size_t at) {
        std::string changed = text;
        changed[at] = changed[at] == 'A' ? 'B' : 'A';
        return changed;
    };
    struct Case {
        const char* what;
        std::string text;
        std::string_view key;
        const char* error;
    };
    // Cutting 4 characters removes one whole base64 group of 3 bytes, so what is left is still
    // well formed. The first 40 characters decode to 30 bytes, too few for nonce and tag, and are
    // reported as cut short before any deciphering.
    const Case cases[] = {
        {"a nonce character changed", flip(0), kKeyHex, "fails to decipher"},
        {"a body character changed", flip(text.size() / 2), kKeyHex, "fails to decipher"},
        {"the last block cut off", text.substr(0, text.size() - 4), kKeyHex, "fails to decipher"},
        {"cut to less than nonce and tag", text.substr(0, 40), kKeyHex, "cut short"},
        {"empty", "", kKeyHex, "cut short"},
        {"not base64", "<IDs/>", kKeyHex, "not base64"},
        {"another key", text, kOtherKeyHex, "fails to decipher"},
        {"far too long", std::string(kMaxPromoDocumentBytes * 2, 'A'), kKeyHex, "larger than"},
    };
    for (const Case& c : cases) {
        auto back = decipher_promo_document(c.text, key_of(c.key));
        ASSERT_FALSE(back) << c.what;
        // Looks for a part of the message only, so its wording may grow around that part.
        EXPECT_NE(back.error().find(c.error), std::string::npos) << c.what << ": " << back.error();
    }
}

TEST(PromoCipher, RefusesAnOversizedDocument) {
    // One byte more than the largest document in the round trip test, so the two together pin the
    // limit.
    auto text = encipher_promo_document(std::string(kMaxPromoDocumentBytes + 1, 'x'), key_of(kKeyHex));
    ASSERT_FALSE(text);
    EXPECT_NE(text.error().find("larger than"), std::string::npos) << text.error();
}

TEST(PromoKeyText, TakesSixtyFourHexDigitsAndNeverRepeatsABadKey) {
    // Still 64 characters long, so only the check of the digits can refuse it.
    const std::string secretish = "zz" + std::string(kKeyHex.substr(2));
    // Too short twice, one byte too long, a wrong digit, and 62 digits with a blank inside that
    // brings the length to 64: blanks are dropped around the key but not within it.
    const std::string cases[] = {"", "0011", std::string(kKeyHex) + "00", secretish,
                                 std::string(kKeyHex.substr(0, 62)) + " 1"};
    for (const std::string& hex : cases) {
        auto key = PromoKey::from_hex(hex);
        ASSERT_FALSE(key) << hex;
        EXPECT_NE(key.error().find("64 hexadecimal digits"), std::string::npos) << key.error();
        // This run of digits comes from the middle of kKeyHex, so finding it would mean that the
        // message quotes the key.
        EXPECT_EQ(key.error().find("0a0b0c"), std::string::npos) << key.error();
    }
    EXPECT_TRUE(PromoKey::from_hex("  " + std::string(kKeyHex) + "\n"));
}

}  // namespace
}  // namespace ads::testing
