#pragma once
// The fixtures' "step until something holds": one loop, whatever a fixture's step does.

namespace longshot_tests {

/// Calls `step` until `done` holds, at most `limit` times; true when `done` holds at the end.
template <class Step, class Done>
bool step_until(Step&& step, Done&& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

}  // namespace longshot_tests
