#pragma once
/// The virtual controls: named axes, buttons and keys read once per frame from a source (the
/// desktop's devices, code, or a scripted timeline file), and taps and clicks delivered to the
/// interface.

#include "engine/input/input_recorder.hpp"
#include "engine/input/input_source.hpp"
#include "engine/input/input_system.hpp"
#include "engine/input/input_timeline.hpp"
#include "engine/input/key.hpp"
