#include "engine/data/flat_json.hpp"

#include "engine/data/json_text.hpp"

#include <nlohmann/json.hpp>

namespace engine {

using Type = JsonView::Type;

/// Fills a FlatJson from the SAX reader's events, checking the limits as it goes: it stops at
/// the first limit passed, so a hostile file costs no more than reading it.
class FlatJsonBuilder {
public:
    using Sax = nlohmann::json;

    FlatJsonBuilder(FlatJson& doc, const LoadLimits& limits) : doc_(doc), limits_(limits) {}

    bool null() { return add(Type::null) != FlatJson::kNone; }
    bool boolean(bool b) { return set(add(Type::boolean), [&](auto& v) { v.boolean = b; }); }
    bool number_integer(Sax::number_integer_t i) {
        return set(add(Type::integer), [&](auto& v) { v.integer = i; });
    }
    bool number_unsigned(Sax::number_unsigned_t u) {
        return set(add(Type::unsigned_integer), [&](auto& v) { v.unsigned_integer = u; });
    }
    bool number_float(Sax::number_float_t d, const Sax::string_t&) {
        return set(add(Type::real), [&](auto& v) { v.real = d; });
    }
    bool string(Sax::string_t& s) {
        const auto kept = keep(s);
        return set(add(Type::string), [&](auto& v) { v.text = {kept.first, kept.second}; });
    }
    bool binary(Sax::binary_t&) { return fail("binary values are not JSON text"); }
    bool start_object(std::size_t) { return open(Type::object); }
    bool key(Sax::string_t& k) {
        if (++doc_.nodes_[open_.back()].size > limits_.max_array_length) return too_many();
        // Readers take the first of two equal keys, a person reading the file the last.
        if (!keys_.key(k)) return fail(keys_.message(k));
        pending_key_ = keep(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Type::array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = "invalid JSON" + plain_json_error(e.what());
        return false;
    }

    std::string error;

private:
    std::pair<std::size_t, std::size_t> keep(const std::string& s) {
        const std::size_t offset = doc_.text_.size();
        doc_.text_ += s;
        return {offset, s.size()};
    }

    /// Appends a node as the next entry of the open container; kNone on a limit.
    uint32_t add(Type type) {
        keys_.value_in_array();
        const auto index = uint32_t(doc_.nodes_.size());
        FlatJson::Node node;
        node.type = type;
        if (!open_.empty()) {
            FlatJson::Node& parent = doc_.nodes_[open_.back()];
            if (parent.type == Type::array && ++parent.size > limits_.max_array_length) {
                too_many();
                return FlatJson::kNone;
            }
            if (parent.type == Type::object) {
                node.key_offset = pending_key_.first;
                node.key_length = pending_key_.second;
            }
            uint32_t& last = last_child_.back();
            (last == FlatJson::kNone ? parent.first_child : doc_.nodes_[last].next) = index;
            last = index;
        }
        doc_.nodes_.push_back(node);
        return index;
    }
    template <class F>
    bool set(uint32_t index, F&& fill) {
        if (index == FlatJson::kNone) return false;
        fill(doc_.nodes_[index].value);
        return true;
    }
    bool open(Type type) {
        if (int(open_.size()) >= limits_.max_depth)
            return fail("nesting deeper than " + std::to_string(limits_.max_depth) + " levels");
        const uint32_t index = add(type);
        if (index == FlatJson::kNone) return false;
        open_.push_back(index);
        last_child_.push_back(FlatJson::kNone);
        type == Type::object ? keys_.open_object() : keys_.open_array();
        return true;
    }
    bool close() {
        open_.pop_back();
        last_child_.pop_back();
        keys_.close();
        return true;
    }
    bool too_many() {
        return fail("a list or object has more than " + std::to_string(limits_.max_array_length) +
                    " entries");
    }
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    FlatJson& doc_;
    const LoadLimits& limits_;
    std::vector<uint32_t> open_;
    std::vector<uint32_t> last_child_;
    std::pair<std::size_t, std::size_t> pending_key_{0, 0};
    DuplicateKeys keys_;
};

bool FlatJson::read(std::string_view text, const LoadLimits& limits, const std::string& label,
                    Report& report) {
    nodes_.clear();
    text_.clear();
    // Node indexes are 32 bits: every value takes at least one byte of text.
    if (text.size() > limits.max_file_bytes || text.size() >= kNone) {
        report.error(label, "", "",
                     "the file is larger than " + std::to_string(limits.max_file_bytes) + " bytes");
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        report.error(label, "", "", "the file is empty");
        return false;
    }
    nodes_.reserve(text.size() / 8);
    text_.reserve(text.size() / 2);
    FlatJsonBuilder builder(*this, limits);
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) return true;
    report.error(label, "", "", builder.error.empty() ? "invalid JSON" : builder.error);
    nodes_.clear();
    return false;
}

Type JsonView::type() const { return doc_ ? doc_->nodes_[index_].type : Type::absent; }

std::string_view JsonView::kind_name() const {
    switch (type()) {
        case Type::integer:
        case Type::unsigned_integer: return "integer";
        case Type::real: return "real";
        case Type::string: return "text";
        case Type::array: return "list";
        case Type::object: return "object";
        case Type::boolean: return "boolean";
        case Type::null: return "null";
        case Type::absent: break;
    }
    return "nothing";
}

bool JsonView::boolean() const { return is_boolean() && doc_->nodes_[index_].value.boolean; }

bool JsonView::integer(int64_t& out) const {
    const auto& node = doc_ ? doc_->nodes_[index_] : FlatJson::Node{};
    if (node.type == Type::integer) return out = node.value.integer, true;
    if (node.type == Type::unsigned_integer && node.value.unsigned_integer <= uint64_t(INT64_MAX))
        return out = int64_t(node.value.unsigned_integer), true;
    return false;
}

double JsonView::number() const {
    if (!doc_) return 0;
    const auto& node = doc_->nodes_[index_];
    switch (node.type) {
        case Type::integer: return double(node.value.integer);
        case Type::unsigned_integer: return double(node.value.unsigned_integer);
        case Type::real: return node.value.real;
        default: return 0;
    }
}

std::string_view JsonView::string() const {
    if (!is_string()) return {};
    const auto& t = doc_->nodes_[index_].value.text;
    return std::string_view(doc_->text_).substr(t.offset, t.length);
}

std::size_t JsonView::size() const {
    return is_array() || is_object() ? doc_->nodes_[index_].size : 0;
}

std::string_view JsonView::key() const {
    if (!doc_) return {};
    const auto& node = doc_->nodes_[index_];
    return std::string_view(doc_->text_).substr(node.key_offset, node.key_length);
}

JsonView JsonView::find(std::string_view key) const {
    if (!is_object()) return {};
    for (JsonView member : *this)
        if (member.key() == key) return member;
    return {};
}

JsonView::Iterator& JsonView::Iterator::operator++() {
    index_ = doc_->nodes_[index_].next;
    return *this;
}

JsonView::Iterator JsonView::begin() const {
    const bool container = is_array() || is_object();
    return {doc_, container ? doc_->nodes_[index_].first_child : FlatJson::kNone};
}

JsonView::Iterator JsonView::end() const { return {doc_, FlatJson::kNone}; }

}  // namespace engine
