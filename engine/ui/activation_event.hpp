#pragma once
#include "engine/ui/ui_event.hpp"

#include <vector>

namespace engine {

template <class T>
class Declaration;

/// Runs designer-set calls each time its object becomes active in the scene (and the component
/// is enabled). A scene binds per-level steps to it: an object under one level's content root,
/// switched on by a shared list, fires only on the level whose root is active.
class ActivationEvent : public Component {
public:
    /// Designer-set calls, run in order on every activation.
    std::vector<OperationBinding> activated;

    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(Declaration<ActivationEvent>& type);

    void on_enable() override;
};

}  // namespace engine
