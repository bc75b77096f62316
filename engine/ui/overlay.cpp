/*
 * Collects one frame's labels in call order up to a fixed cap; clearing empties the list and also
 * rearms the overflow warning, so it can appear once per frame.
 */
#include "engine/ui/overlay.hpp"

namespace engine {

void Overlay::label(Rect rect, std::string text, int font_size, Color color,
                    TextAlignment alignment) {
    label(OverlayLabel{rect, std::move(text), font_size, color, alignment});
}

void Overlay::label(OverlayLabel label) {
    if (labels_.size() >= kMaxLabels) {
        if (!warned_) log::warn(log::str("overlay: more than ", kMaxLabels, " labels in a frame"));
        warned_ = true;
        return;
    }
    labels_.push_back(std::move(label));
}

// The result points into labels_, so adding a label or clearing can invalidate it.
const OverlayLabel* Overlay::find(std::string_view fragment) const {
    for (const OverlayLabel& l : labels_)
        if (l.text.find(fragment) != std::string::npos) return &l;
    return nullptr;
}

void Overlay::clear() {
    labels_.clear();
    warned_ = false;
}


}  // namespace engine
