// Input timelines come from the command line: any text must give a timeline or a message, and
// a timeline must play without a crash.
#include "engine/input/input.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto load = engine::parse_input_timeline(text, "fuzz");
    if (load.ok() == !load.error().empty()) std::abort();
    if (!load.ok()) return 0;
    engine::ScriptedInput input(std::move(load).value());
    for (uint64_t frame = 0; frame < 4; ++frame) {
        engine::InputFrame out;
        input.poll({frame, double(frame) * 1e6}, out);
    }
    return 0;
}
