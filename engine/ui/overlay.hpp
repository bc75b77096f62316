#pragma once
#include "engine/core/core.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/text_style.hpp"

#include <string>
#include <vector>

namespace engine {

/// One label of the immediate-mode overlay. Its rectangle is in screen pixels from the
/// top-left corner, y down, as overlay code writes it.
struct OverlayLabel {
    Rect rect;
    std::string text;
    int font_size = 14;
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::top_left;
    /// Its distance is in pixels.
    TextStyle style{};
};

/// The immediate-mode overlay of one world: components call `label` from `on_overlay`; the
/// labels of a frame stay readable (by tests, then by the drawing backend) until the next
/// frame starts, when they are cleared.
class Overlay : public Subsystem {
public:
    /// Most labels kept in one frame; further ones are dropped with one diagnostic line.
    static constexpr std::size_t kMaxLabels = 4096;

    void label(Rect rect, std::string text, int font_size = 14, Color color = {1, 1, 1, 1},
               TextAlignment alignment = TextAlignment::top_left);
    void label(OverlayLabel label);
    const std::vector<OverlayLabel>& labels() const { return labels_; }
    /// The first label of this frame whose text contains `fragment`, or null.
    const OverlayLabel* find(std::string_view fragment) const;
    void clear();

    void read_input(World&) override { clear(); }

private:
    std::vector<OverlayLabel> labels_;
    bool warned_ = false;
};


}  // namespace engine
