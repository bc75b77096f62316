// Any bytes handed to the decipher step must be refused with a message or, when they were made
// under the key, give back at most a document's worth; a random input never authenticates.
#include "kits/ads/ads.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ads::PromoKey key =
        ads::PromoKey::from_hex("c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc").value();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto plain = ads::decipher_promo_document(text, key);
    if (plain.ok() == !plain.error().empty()) std::abort();
    if (plain.ok() && plain.value().size() > ads::kMaxPromoDocumentBytes) std::abort();
    // Whatever it gives back enciphers again and round-trips.
    if (plain.ok()) {
        const auto again = ads::encipher_promo_document(plain.value(), key);
        if (!again.ok() || ads::decipher_promo_document(again.value(), key).value() != plain.value()) std::abort();
    }
    return 0;
}
