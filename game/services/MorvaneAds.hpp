#pragma once
#include "engine/core/core.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace game {

/// The promotion list of the maker's other apps, as the promotion server last sent it. Filled
/// by the promotion server client; read by the cross-promotion icon. Process-wide.
class MorvaneAds {
public:
    MorvaneAds() = delete;

    static constexpr std::size_t kPackageCount = 10;
    /// How many leading entries of `arrpackages` a random pick draws from: the tenth link is
    /// never picked.
    static constexpr int kPickedPackages = 9;

    /// Icon links of the promoted apps in the server's order (each link's file name without
    /// extension is the app's store package id); ten empty entries until the server answers.
    static std::array<std::string, kPackageCount> arrpackages;
    /// Icon links of the promoted apps that are not installed on the device; empty at start.
    static std::vector<std::string> arlist;

    /// One of the first nine entries of `arrpackages`, drawn uniformly from `random`; empty
    /// while the promotion list has not been received.
    static std::string getaddsurlpackage(engine::Random& random);

    /// Back to the empty list of a fresh process.
    static void reset();
};

}  // namespace game
