/*
 * Keeps a grid of heights and turns it into a mesh on demand. Changing the grid builds nothing:
 * mesh() compares the fields with the copy it last built from, so fields written directly are
 * noticed as well.
 */
#include "engine/render/height_field_renderer.hpp"

#include "engine/data/report.hpp"

namespace engine {

void HeightFieldRenderer::set_heights(int columns, int rows, std::vector<float> heights, Vec2 size) {
    // The whole grid is checked before a field changes, so a refusal leaves the old one intact.
    if (const std::string fault = height_field_fault(columns, rows, heights, size); !fault.empty()) {
        log::warn(log::str("height-field renderer on \"", object().name(), "\" refused a grid: ", fault));
        return;
    }
    columns_ = columns;
    rows_ = rows;
    heights_ = std::move(heights);
    size_ = size;
}

const std::shared_ptr<const Mesh>& HeightFieldRenderer::mesh() const {
    if (built_ && built_->columns == columns_ && built_->rows == rows_ && built_->size == size_ &&
        built_->heights == heights_)
        return built_->mesh;
    // Stored with a null mesh before the checks, so the early returns also leave a record and a
    // later call with an equal grid returns at once.
    built_ = Built{columns_, rows_, heights_, size_, nullptr};
    if (columns_ == 0 && rows_ == 0 && heights_.empty()) return built_->mesh;  // no grid yet
    if (const std::string fault = height_field_fault(columns_, rows_, heights_, size_); !fault.empty()) {
        log::warn(log::str("height-field renderer on \"", object().name(), "\" draws nothing: ", fault));
        return built_->mesh;
    }
    Mesh mesh = make_height_field(columns_, rows_, heights_, size_);
    mesh.name = object().name() + " height field";
    // Callers get a reference into built_, which a rebuild overwrites; copy the pointer to hold on
    // to a mesh.
    built_->mesh = std::make_shared<const Mesh>(std::move(mesh));
    return built_->mesh;
}

void HeightFieldRenderer::declare(Declaration<HeightFieldRenderer>& type) {
    type.inherit<Renderer>()
        .field("cast_shadows", &Renderer::cast_shadows)
        .field("columns", &HeightFieldRenderer::columns_)
        .field("rows", &HeightFieldRenderer::rows_)
        .field("heights", &HeightFieldRenderer::heights_)
        .field("size", &HeightFieldRenderer::size_)
        .check([](const HeightFieldRenderer& r, CheckReport& report) {
            if (const std::string fault = height_field_fault(r.columns(), r.rows(), r.heights(), r.size());
                !fault.empty())
                report.error("heights", "the grid draws nothing: " + fault);
        });
}

}  // namespace engine
