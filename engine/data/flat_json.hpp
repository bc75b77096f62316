#pragma once
// Inside the data module: outside JSON text read into one flat array of nodes, checked against
// the load limits as it is read. Cheap to build and to free (a few buffers, not a node per
// value), which matters for scenes of tens of thousands of objects.

#include "engine/data/report.hpp"
#include "engine/data/scene_document.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FlatJson;

/// One value of a `FlatJson`; cheap to copy. A default view is "absent" (false in a test).
class JsonView {
public:
    enum class Type : uint8_t { absent, null, boolean, integer, unsigned_integer, real, string, array, object };

    JsonView() = default;
    explicit operator bool() const { return doc_ != nullptr; }

    Type type() const;
    bool is_null() const { return type() == Type::null; }
    bool is_boolean() const { return type() == Type::boolean; }
    /// Signed or unsigned integer.
    bool is_integer() const { return type() == Type::integer || type() == Type::unsigned_integer; }
    bool is_real() const { return type() == Type::real; }
    bool is_number() const { return is_integer() || is_real(); }
    bool is_string() const { return type() == Type::string; }
    bool is_array() const { return type() == Type::array; }
    bool is_object() const { return type() == Type::object; }
    /// "integer", "real", "text", "list", "object", "boolean" or "null", as messages say.
    std::string_view kind_name() const;

    bool boolean() const;
    /// The integer, when it fits 64 signed bits.
    bool integer(int64_t& out) const;
    /// Any number, as a double.
    double number() const;
    std::string_view string() const;

    /// Entries of an array or object.
    std::size_t size() const;
    /// For an object member: its key.
    std::string_view key() const;
    /// The member named `key` (the first of that name), or absent.
    JsonView find(std::string_view key) const;
    bool contains(std::string_view key) const { return bool(find(key)); }

    class Iterator {
    public:
        JsonView operator*() const { return {doc_, index_}; }
        Iterator& operator++();
        bool operator!=(const Iterator& o) const { return index_ != o.index_; }

    private:
        friend class JsonView;
        Iterator(const FlatJson* doc, uint32_t index) : doc_(doc), index_(index) {}
        const FlatJson* doc_;
        uint32_t index_;
    };
    /// Walks the entries of an array or object in file order.
    Iterator begin() const;
    Iterator end() const;

private:
    friend class FlatJson;
    JsonView(const FlatJson* doc, uint32_t index) : doc_(doc), index_(index) {}
    const FlatJson* doc_ = nullptr;
    uint32_t index_ = 0;
};

class FlatJson {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    /// Reads `text`, checking its size, nesting and entries per list or object. False with one
    /// error in `report` (naming the line and column where it stopped) otherwise. Well-formed
    /// text is read directly; anything else is read again by the JSON library, whose words the
    /// error is in.
    bool read(std::string_view text, const LoadLimits& limits, const std::string& label, Report& report);
    JsonView root() const { return nodes_.empty() ? JsonView() : JsonView(this, 0); }

private:
    friend class JsonView;
    friend class FlatJsonBuilder;
    friend class FlatJsonDirectReader;
    // Offsets and lengths into `text_` fit 32 bits: a text of 4 GiB or more is refused.
    struct Node {
        JsonView::Type type = JsonView::Type::null;
        uint32_t first_child = kNone;
        uint32_t next = kNone;
        uint32_t size = 0;
        uint32_t key_offset = 0;
        uint32_t key_length = 0;
        union {
            bool boolean;
            int64_t integer;
            uint64_t unsigned_integer;
            double real;
            struct {
                uint32_t offset;
                uint32_t length;
            } text;
        } value{};
    };
    std::vector<Node> nodes_;
    std::string text_;  // every string and key, back to back
};

}  // namespace engine
