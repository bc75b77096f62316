#pragma once
#include "engine/io/io.hpp"

#include <array>
#include <optional>
#include <cstddef>
#include <string>
#include <string_view>

namespace ads {

/// The secret key of the promotion documents' cipher (32 bytes). It is a setting of the
/// services: given by whoever makes the world, never shipped beside the documents, and never
/// written to a log, a message or a file by this code. Its bytes are wiped when it goes.
class PromoKey {
public:
    static constexpr std::size_t kBytes = 32;

    /// The key written as 64 hexadecimal digits (either case; blanks around them ignored). The
    /// message of a failure says what is wrong with the text and never repeats it.
    static engine::Outcome<PromoKey> from_hex(std::string_view hex);

    PromoKey(const PromoKey& other) = default;
    PromoKey& operator=(const PromoKey& other) = default;
    ~PromoKey();

    const unsigned char* data() const { return bytes_.data(); }

private:
    PromoKey() = default;
    std::array<unsigned char, kBytes> bytes_{};
};

/// The services' settings that concern the promotion documents.
struct PromoSettings {
    /// The cipher key; documents cannot be read without one.
    std::optional<PromoKey> key;
    /// Keep only the promoted apps that are not installed, as phones do (`arlist`); otherwise
    /// the ten links as they came (`arrpackages`), as desktops do.
    bool phone_branch = false;
};

/// Largest deciphered document, in bytes; a larger one is refused before it is deciphered.
inline constexpr std::size_t kMaxPromoDocumentBytes = 256 * 1024;

/// Enciphers `plain` (at most `kMaxPromoDocumentBytes`) under `key` with a fresh random nonce:
/// the text is the base64 of the nonce followed by the authenticated box, on one line.
engine::Outcome<std::string> encipher_promo_document(std::string_view plain, const PromoKey& key);
/// The plain document of an enciphered one; fails when the text is not base64, is too short or
/// too long, or was changed or enciphered under another key (the box does not authenticate).
engine::Outcome<std::string> decipher_promo_document(std::string_view text, const PromoKey& key);

}  // namespace ads
