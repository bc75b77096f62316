#include "engine/data/flat_json.hpp"

#include "engine/data/json_text.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstring>
#include <memory>
#include <unordered_set>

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
    std::pair<uint32_t, uint32_t> keep(const std::string& s) {
        const auto offset = uint32_t(doc_.text_.size());
        doc_.text_ += s;
        return {offset, uint32_t(s.size())};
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
    std::pair<uint32_t, uint32_t> pending_key_{0, 0};
    DuplicateKeys keys_;
};

/// Reads well-formed JSON text straight into a FlatJson, without an event per value or a string
/// per key: several times quicker than the library's reader on a scene file. It takes only what
/// it reads exactly as the library does; at anything else (an error, a limit passed, a key
/// written twice, a number out of range) it gives up, and the library reads the text again to
/// say why in its own words.
class FlatJsonDirectReader {
public:
    FlatJsonDirectReader(FlatJson& doc, std::string_view text, const LoadLimits& limits)
        : doc_(doc), at_(text.data()), end_(text.data() + text.size()), limits_(limits) {}

    /// False when it gave up; the document is then partly filled.
    bool read() {
        skip_space();
        if (!value()) return false;
        while (!open_.empty()) {
            skip_space();
            if (at_ == end_) return false;
            Open& top = open_.back();
            FlatJson::Node& container = doc_.nodes_[top.node];
            if (*at_ == (container.type == Type::object ? '}' : ']')) {
                ++at_;
                close();
                continue;
            }
            if (container.size > 0) {
                if (*at_ != ',') return false;
                ++at_;
                skip_space();
            }
            if (++container.size > limits_.max_array_length) return false;
            if (container.type == Type::object && !member_key()) return false;
            if (!value()) return false;
        }
        skip_space();
        return at_ == end_;
    }

private:
    struct Open {
        uint32_t node;
        uint32_t last_child = FlatJson::kNone;
        std::size_t first_key = 0;  ///< where this object's keys start in `keys_`
        std::unique_ptr<std::unordered_set<std::string_view>> many{};
    };
    // Objects of up to this many keys are scanned for a key written twice; larger ones get a set.
    static constexpr std::size_t kScanLimit = 32;

    void skip_space() {
        while (at_ != end_) {
            // Indentation comes in long runs of spaces: eight at a time.
            while (end_ - at_ >= 8 && std::memcmp(at_, "        ", 8) == 0) at_ += 8;
            if (at_ == end_ || (*at_ != ' ' && *at_ != '\n' && *at_ != '\r' && *at_ != '\t')) return;
            ++at_;
        }
    }

    bool value() {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{': return open(Type::object);
            case '[': return open(Type::array);
            case '"': {
                uint32_t offset = 0, length = 0;
                if (!string(offset, length)) return false;
                auto& text = add(Type::string).value.text;
                text.offset = offset;
                text.length = length;
                return true;
            }
            case 't': return literal("true") && (add(Type::boolean).value.boolean = true, true);
            case 'f': return literal("false") && (add(Type::boolean).value.boolean = false, true);
            case 'n': return literal("null") && (add(Type::null), true);
            default: return number();
        }
    }

    /// The next entry of the open container (if any), its key the one read last.
    FlatJson::Node& add(Type type) {
        const auto index = uint32_t(doc_.nodes_.size());
        FlatJson::Node& node = doc_.nodes_.emplace_back();
        node.type = type;
        if (open_.empty()) return node;
        Open& top = open_.back();
        if (doc_.nodes_[top.node].type == Type::object) {
            node.key_offset = pending_key_.first;
            node.key_length = pending_key_.second;
        }
        (top.last_child == FlatJson::kNone ? doc_.nodes_[top.node].first_child
                                           : doc_.nodes_[top.last_child].next) = index;
        top.last_child = index;
        return doc_.nodes_.back();
    }

    bool open(Type type) {
        if (int(open_.size()) >= limits_.max_depth) return false;
        ++at_;
        add(type);
        open_.push_back({.node = uint32_t(doc_.nodes_.size() - 1), .first_key = keys_.size()});
        return true;
    }

    void close() {
        keys_.resize(open_.back().first_key);
        open_.pop_back();
    }

    bool member_key() {
        if (at_ == end_ || *at_ != '"' || !string(pending_key_.first, pending_key_.second)) return false;
        if (!new_key()) return false;
        skip_space();
        if (at_ == end_ || *at_ != ':') return false;
        ++at_;
        skip_space();
        return true;
    }

    /// False when the key read last is already a key of the innermost object.
    bool new_key() {
        Open& top = open_.back();
        const std::string_view key(doc_.text_.data() + pending_key_.first, pending_key_.second);
        if (top.many) return top.many->insert(key).second;
        for (std::size_t i = top.first_key; i < keys_.size(); ++i)
            if (keys_[i] == key) return false;
        keys_.push_back(key);
        if (keys_.size() - top.first_key > kScanLimit) {
            top.many = std::make_unique<std::unordered_set<std::string_view>>(
                keys_.begin() + std::ptrdiff_t(top.first_key), keys_.end());
            keys_.resize(top.first_key);
        }
        return true;
    }

    bool literal(std::string_view word) {
        if (std::size_t(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0)
            return false;
        at_ += word.size();
        return true;
    }

    /// A string at `at_` (its opening quote), unescaped onto the document's text.
    bool string(uint32_t& offset, uint32_t& length) {
        std::string& out = doc_.text_;
        offset = uint32_t(out.size());
        ++at_;
        for (;;) {
            const char* plain = at_;
            while (at_ != end_ && *at_ != '"' && *at_ != '\\' && (unsigned char)(*at_) >= 0x20 &&
                   (unsigned char)(*at_) < 0x80)
                ++at_;
            out.append(plain, at_);
            if (at_ == end_) return false;
            const auto c = (unsigned char)(*at_);
            if (c == '"') break;
            if (c < 0x20) return false;
            if (c == '\\' ? !escape() : !utf8_sequence()) return false;
        }
        ++at_;
        length = uint32_t(out.size() - offset);
        return true;
    }

    /// One multi-byte UTF-8 character, copied when it is well formed.
    bool utf8_sequence() {
        const auto byte = [&](std::ptrdiff_t i) { return (unsigned char)(at_[i]); };
        const auto c = byte(0);
        int tail = 0;
        unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF) tail = 1;
        else if (c == 0xE0) tail = 2, low = 0xA0;
        else if (c >= 0xE1 && c <= 0xEC) tail = 2;
        else if (c == 0xED) tail = 2, high = 0x9F;
        else if (c >= 0xEE && c <= 0xEF) tail = 2;
        else if (c == 0xF0) tail = 3, low = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) tail = 3;
        else if (c == 0xF4) tail = 3, high = 0x8F;
        else return false;
        if (end_ - at_ <= tail || byte(1) < low || byte(1) > high) return false;
        for (int i = 2; i <= tail; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF) return false;
        doc_.text_.append(at_, at_ + tail + 1);
        at_ += tail + 1;
        return true;
    }

    bool escape() {
        if (end_ - at_ < 2) return false;
        const char c = at_[1];
        at_ += 2;
        switch (c) {
            case '"': case '\\': case '/': doc_.text_ += c; return true;
            case 'b': doc_.text_ += '\b'; return true;
            case 'f': doc_.text_ += '\f'; return true;
            case 'n': doc_.text_ += '\n'; return true;
            case 'r': doc_.text_ += '\r'; return true;
            case 't': doc_.text_ += '\t'; return true;
            case 'u': return unicode_escape();
            default: return false;
        }
    }

    /// After "\u": four hex digits, and a second escape for a surrogate pair; UTF-8 appended.
    bool unicode_escape() {
        uint32_t code = 0;
        if (!hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
            at_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        std::string& out = doc_.text_;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        return true;
    }

    bool hex4(uint32_t& code) {
        if (end_ - at_ < 4) return false;
        const auto [past, error] = std::from_chars(at_, at_ + 4, code, 16);
        // from_chars would take a sign or fewer digits; JSON wants exactly four hex digits.
        if (error != std::errc() || past != at_ + 4 || *at_ == '-' || *at_ == '+') return false;
        at_ += 4;
        return true;
    }

    /// A number as the library reads it: an integer without sign unsigned, one with a minus
    /// signed, anything with a fraction or an exponent a double.
    bool number() {
        const char* start = at_;
        const bool negative = *at_ == '-';
        if (negative) ++at_;
        if (at_ == end_) return false;
        if (*at_ == '0') ++at_;
        else if (!digits()) return false;
        bool real = false;
        if (at_ != end_ && *at_ == '.') {
            ++at_;
            if (!digits()) return false;
            real = true;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (!digits()) return false;
            real = true;
        }
        // Out of range each way (an integer too large, a double beyond its range or below its
        // least) the library has its own rules and words.
        if (real) {
            double d = 0;
            if (!exact_decimal(start, at_, d) && std::from_chars(start, at_, d).ec != std::errc()) return false;
            add(Type::real).value.real = d;
        } else if (negative) {
            int64_t i = 0;
            if (std::from_chars(start, at_, i).ec != std::errc()) return false;
            add(Type::integer).value.integer = i;
        } else {
            uint64_t u = 0;
            if (std::from_chars(start, at_, u).ec != std::errc()) return false;
            add(Type::unsigned_integer).value.unsigned_integer = u;
        }
        return true;
    }

    /// A decimal of at most 15 significant digits and a power of ten within 22 as a double, by
    /// one multiplication or division of two exactly held doubles: correctly rounded, so the
    /// same as a full conversion, and several times quicker. False for any other.
    static bool exact_decimal(const char* from, const char* to, double& out) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const bool negative = *from == '-';
        if (negative) ++from;
        uint64_t digits = 0;
        int significant = 0;
        int exponent = 0;  // of ten, for the digits read as a whole number
        bool after_point = false;
        for (; from != to && *from != 'e' && *from != 'E'; ++from) {
            if (*from == '.') {
                after_point = true;
                continue;
            }
            if (after_point) --exponent;
            if (digits == 0 && *from == '0') continue;  // a leading zero holds no precision
            // Fifteen digits stay below 2^53, so the whole number is held exactly.
            if (++significant > 15) return false;
            digits = digits * 10 + uint64_t(*from - '0');
        }
        if (from != to) {
            ++from;  // past the 'e'
            const bool minus = *from == '-';
            if (*from == '+' || *from == '-') ++from;
            int written = 0;
            for (; from != to; ++from)
                if ((written = written * 10 + (*from - '0')) > 100) return false;
            exponent += minus ? -written : written;
        }
        if (exponent < -22 || exponent > 22) return false;
        const double whole = double(digits);
        const double d = exponent < 0 ? whole / kPowers[-exponent] : whole * kPowers[exponent];
        out = negative ? -d : d;
        return true;
    }

    /// One or more decimal digits.
    bool digits() {
        const char* start = at_;
        while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
        return at_ != start;
    }

    FlatJson& doc_;
    const char* at_;
    const char* end_;
    const LoadLimits& limits_;
    std::vector<Open> open_;
    std::vector<std::string_view> keys_;  // the keys of every open object, innermost last
    std::pair<uint32_t, uint32_t> pending_key_{0, 0};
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
    // The keys and strings never take more bytes than the text, so the buffer never moves and
    // the direct reader's views of keys stay valid.
    text_.reserve(text.size());
    if (FlatJsonDirectReader(*this, text, limits).read()) return true;
    nodes_.clear();
    text_.clear();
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
