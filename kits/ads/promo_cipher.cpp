/*
 * Seals promotion documents with libsodium's secretbox and opens them again. Both directions share
 * one layout, written as base64: a 24-byte nonce, the 16-byte tag, then the ciphertext. Each makes
 * the library ready first and checks the size before it allocates, and failures come back as
 * messages that hold neither key nor document text.
 */
#include "kits/ads/promo_cipher.hpp"

#include <sodium.h>

#include <cctype>
#include <optional>
#include <vector>

namespace ads {

namespace {

// The static local keeps the first call's answer for the whole process. sodium_init gives 1 when
// the library was already started, so success is 0 or more.
bool sodium_ready() {
    // sodium_init is idempotent and thread-safe; it fails only without a source of randomness.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 24 + 16 = 40 bytes: an empty document seals to 40 bytes, or 56 base64 characters.
constexpr std::size_t kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

}  // namespace

// A plain memset on storage about to die may be optimised away; sodium_memzero is not. Each copy
// of a key wipes its own bytes.
PromoKey::~PromoKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

engine::Outcome<PromoKey> PromoKey::from_hex(std::string_view hex) {
    hex = trim(hex);
    if (hex.size() != 2 * kBytes)
        return engine::Outcome<PromoKey>::failure("the key must be 64 hexadecimal digits, found " +
                                                  std::to_string(hex.size()) + " characters");
    PromoKey key;
    for (std::size_t i = 0; i < kBytes; ++i) {
        const int high = hex_digit(hex[2 * i]);
        const int low = hex_digit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return engine::Outcome<PromoKey>::failure("the key must be 64 hexadecimal digits, found another character");
        // The first digit of a pair is the high half: "4f" gives 4 * 16 + 15 = 79.
        key.bytes_[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return engine::Outcome<PromoKey>::success(key);
}

engine::Outcome<std::string> encipher_promo_document(std::string_view plain, const PromoKey& key) {
    using Result = engine::Outcome<std::string>;
    if (!sodium_ready()) return Result::failure("the cipher cannot start (no source of randomness)");
    if (plain.size() > kMaxPromoDocumentBytes)
        return Result::failure("the document is larger than " + std::to_string(kMaxPromoDocumentBytes) + " bytes");
    std::vector<unsigned char> sealed(kOverhead + plain.size());
    unsigned char* nonce = sealed.data();
    // A nonce must never repeat under one key; 24 random bytes make that negligible without a
    // stored counter.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), nonce, key.data());
    std::string text(sodium_base64_encoded_len(sealed.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64);
    text.resize(text.size() - 1);  // the terminating zero
    return Result::success(std::move(text));
}

engine::Outcome<std::string> decipher_promo_document(std::string_view text, const PromoKey& key) {
    using Result = engine::Outcome<std::string>;
    if (!sodium_ready()) return Result::failure("the cipher cannot start (no source of randomness)");
    text = trim(text);
    // Refused before decoding: a body this long could only hold an oversized document.
    const std::size_t max_text = sodium_base64_encoded_len(kOverhead + kMaxPromoDocumentBytes, kBase64);
    if (text.size() > max_text)
        return Result::failure("the document is larger than " + std::to_string(kMaxPromoDocumentBytes) + " bytes");
    // Three bytes for every four characters, plus room for a partial group: 56 characters reserve
    // 45 bytes and decode to 40.
    std::vector<unsigned char> sealed(text.size() / 4 * 3 + 3);
    std::size_t sealed_size = 0;
    const char* end = nullptr;
    // Given `end`, the decoder can succeed after stopping at a foreign character, so `end` must
    // also reach the end of the text.
    if (sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &sealed_size, &end,
                          kBase64) != 0 ||
        end != text.data() + text.size())
        return Result::failure("the document is not base64 text");
    // Without this check the subtraction below would wrap around to a huge size.
    if (sealed_size < kOverhead) return Result::failure("the document is cut short");
    std::string plain(sealed_size - kOverhead, '\0');
    const unsigned char* nonce = sealed.data();
    // The tag is verified before decryption, so altered text yields a failure and no partial
    // document.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   sealed_size - crypto_secretbox_NONCEBYTES, nonce, key.data()) != 0)
        return Result::failure("the document fails to decipher (changed, cut short or under another key)");
    return Result::success(std::move(plain));
}

}  // namespace ads
