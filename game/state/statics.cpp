#include "game/state/statics.hpp"

#include <algorithm>
#include <vector>

namespace game {
namespace {
// A function-local static, so resets added from other files' initialisers find it built.
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

bool add_static_reset(void (*reset)()) {
    auto& list = resets();
    if (reset && std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
    return true;
}

void reset_statics() {
    for (auto* reset : resets()) reset();
}

}  // namespace game
