#pragma once
/// The engine core: scene objects and their components, handles, the world and its frame,
/// clocks, scheduled calls, waiting routines, the seeded random source, the diagnostic log, the
/// result type `Outcome` and small text helpers.

#include "engine/core/component.hpp"
#include "engine/core/engine_context.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/outcome.hpp"
#include "engine/core/random.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/text.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
