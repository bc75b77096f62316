#pragma once
#include "engine/ui/ui_event.hpp"

#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class Declaration;

/// Runs designer-set calls once its `Count` has been called `needed` times: a scene binds "the
/// last of these has happened" to it, for example one count from each of several dead bodies'
/// activation, so the step follows the last of them whatever their order.
class TallyEvent : public Component {
public:
    /// Counts needed before `reached` runs; 0 or less never runs it.
    int32_t needed = 1;
    /// Counts so far; never past `needed`.
    int32_t counted = 0;
    /// Designer-set calls, run once, on the count that reaches `needed`.
    std::vector<OperationBinding> reached;

    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<TallyEvent>& type);

    /// Adds one to the tally (nothing once it is complete, or while the component is disabled).
    void Count();
};

}  // namespace engine
