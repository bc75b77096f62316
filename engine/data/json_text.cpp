/*
 * Finds keys repeated within one JSON object and rewords the JSON library's error messages. The
 * parser's events drive a stack of open containers, while the keys of the open objects share one
 * buffer in which each container remembers its start. Opening, counting and closing must follow
 * the order of the text, because both the duplicate test and the path in the message are read from
 * that shared state. Message rewording is separate and works on the text alone.
 */
#include "engine/data/json_text.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

void DuplicateKeys::open(bool object) {
    std::string name;
    if (!levels_.empty()) {
        const Level& parent = levels_.back();
        // Closed containers have dropped their keys, so the last key in the buffer is the parent's
        // current one. In an array the entry was counted before this call: the third element sees
        // a count of 3 and is named "[2]".
        name = parent.object ? (parent.first_key < keys_.size() ? keys_.back() : std::string())
                             : "[" + std::to_string(parent.entries == 0 ? 0 : parent.entries - 1) + "]";
    }
    levels_.push_back({.object = object, .name = std::move(name), .first_key = keys_.size()});
}

void DuplicateKeys::open_object() { open(true); }

void DuplicateKeys::open_array() { open(false); }

void DuplicateKeys::close() {
    if (levels_.empty()) return;
    // Drops this object's keys so that the parent's latest key is last again. An array adds none,
    // so for it nothing changes.
    keys_.resize(levels_.back().first_key);
    levels_.pop_back();
}

void DuplicateKeys::value_in_array() {
    if (!levels_.empty() && !levels_.back().object) ++levels_.back().entries;
}

bool DuplicateKeys::key(std::string_view key) {
    if (levels_.empty()) return true;
    Level& level = levels_.back();
    // Once the set exists it alone decides on duplicates; the buffer then holds a single key for
    // this object.
    if (level.many) {
        if (!level.many->insert(std::string(key)).second) return false;
        keys_.back() = key;  // the last key names the path of a value that follows
        return true;
    }
    const auto own = keys_.begin() + std::ptrdiff_t(level.first_key);
    if (std::find(own, keys_.end(), key) != keys_.end()) return false;
    keys_.emplace_back(key);
    // The 33rd key moves the object to a set: all 33 keys are copied into it before the buffer is
    // cut down to the newest.
    if (keys_.size() - level.first_key > scan_limit) {
        level.many = std::make_unique<std::unordered_set<std::string>>(
            keys_.begin() + std::ptrdiff_t(level.first_key), keys_.end());
        // Only the last key stays in the buffer, for paths.
        keys_.erase(keys_.begin() + std::ptrdiff_t(level.first_key), keys_.end() - 1);
    }
    return true;
}

std::string DuplicateKeys::path() const {
    std::string out;
    // Starts at 1 because the outermost container has no name. A dot goes before a key but not
    // before an index or at the start: "objects", "[2]", "components" give objects[2].components.
    for (std::size_t i = 1; i < levels_.size(); ++i) {
        const std::string& name = levels_[i].name;
        if (!name.starts_with('[') && !out.empty()) out += '.';
        out += name;
    }
    return out.empty() ? "the top level" : out;
}

std::string DuplicateKeys::message(std::string_view key) const {
    return "duplicate key \"" + std::string(key) + "\" in " + path();
}

namespace {

/// Reads the events of a whole text and stops at the first key written twice.
class DuplicateKeyReader {
public:
    using Sax = nlohmann::json;

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(Sax::number_integer_t) { return value(); }
    bool number_unsigned(Sax::number_unsigned_t) { return value(); }
    bool number_float(Sax::number_float_t, const Sax::string_t&) { return value(); }
    bool string(Sax::string_t&) { return value(); }
    bool binary(Sax::binary_t&) { return value(); }
    bool start_object(std::size_t) {
        // Must come before the open, which takes its index in the parent array from this count.
        value();
        keys_.open_object();
        return true;
    }
    bool key(Sax::string_t& k) {
        if (keys_.key(k)) return true;
        error = keys_.message(k);
        return false;
    }
    bool end_object() {
        keys_.close();
        return true;
    }
    bool start_array(std::size_t) {
        value();
        keys_.open_array();
        return true;
    }
    bool end_array() {
        keys_.close();
        return true;
    }
    // Leaves `error` empty, so bad syntax met before any duplicate gives an empty result.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    std::string error;

private:
    bool value() {
        keys_.value_in_array();
        return true;
    }
    DuplicateKeys keys_;
};

}  // namespace

std::string duplicate_key_error(std::string_view text) {
    DuplicateKeyReader reader;
    (void)nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    return reader.error;
}

namespace {

// Longest piece of the file a message quotes; longer ones end in "...".
constexpr std::size_t max_quoted_bytes = 40;

/// Cuts every '...' quoted piece of `message` to `max_quoted_bytes`.
std::string cut_quotes(const std::string& message) {
    std::string out;
    std::size_t at = 0;
    while (at < message.size()) {
        std::size_t open = message.find('\'', at);
        // Searches from the end of the message, so a quote inside the quoted file text does not
        // end the piece early. A lone quote finds itself here, and the message is then copied
        // unchanged.
        std::size_t close = open == std::string::npos ? open : message.rfind('\'');
        if (open == std::string::npos || close <= open) break;
        out.append(message, at, open + 1 - at);
        std::string_view quoted = std::string_view(message).substr(open + 1, close - open - 1);
        if (quoted.size() > max_quoted_bytes) {
            out.append(quoted.substr(0, max_quoted_bytes));
            out += "...";
        } else {
            out.append(quoted);
        }
        at = close;
        out += '\'';
        ++at;
    }
    if (at < message.size()) out.append(message, at);
    return out;
}

}  // namespace

std::string plain_json_error(std::string_view what_view) {
    std::string what = cut_quotes(std::string(what_view));
    if (auto end = what.find("] "); what.starts_with("[json.exception") && end != std::string::npos)
        what.erase(0, end + 2);
    for (std::string_view prefix : {"parse error ", "syntax error "}) {
        // The result brings its own separator, a space here or ": " below, so it can be put
        // straight after "invalid JSON". One prefix at most is removed.
        if (what.starts_with(prefix)) return " " + what.substr(prefix.size());
    }
    return ": " + what;
}

}  // namespace engine
