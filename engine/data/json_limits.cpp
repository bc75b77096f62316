/*
 * Runs a JSON text through the library's SAX parser without building a tree, and refuses it at a
 * syntax error or the first limit passed. The byte size is compared before parsing starts, so an
 * oversized text is not parsed at all. After that the parser's events keep a stack with one level
 * per open container, which gives both the depth and the entry counts. An event that returns false
 * ends the parse, and the reason left in `error` goes into the report.
 */
#include "engine/data/json_limits.hpp"

#include <nlohmann/json.hpp>

#include <vector>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

/// Walks the text with the SAX reader: cheap, and it stops at the first limit passed, so a
/// hostile file costs no more than reading it.
class LimitScan {
public:
    explicit LimitScan(const LoadLimits& limits) : limits_(limits) {}

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(Json::number_integer_t) { return value(); }
    bool number_unsigned(Json::number_unsigned_t) { return value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return value(); }
    bool string(Json::string_t&) { return value(); }
    bool binary(Json::binary_t&) { return value(); }
    bool start_object(std::size_t) { return open(false); }
    bool key(Json::string_t&) { return entry(); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(true); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        // The library says "parse error at line 3, column 7: ..."; designers read lines best.
        const std::string what = clean(e.what());
        const std::string prefix = "parse error ";
        error = what.rfind(prefix, 0) == 0 ? "invalid JSON " + what.substr(prefix.size())
                                           : "invalid JSON at byte " + std::to_string(position) + ": " + what;
        return false;
    }

    std::string error;

private:
    struct Level {
        bool array;
        std::size_t entries = 0;
    };
    // A value is an entry only inside an array: in an object its key was counted already, and the
    // root value has no container. So {"a":[1,2]} counts one entry for the object and two for the
    // list.
    bool value() { return levels_.empty() || !levels_.back().array || entry(); }
    bool entry() {
        // Counted before the test, so exactly `max_array_length` entries pass and the next one
        // fails.
        if (++levels_.back().entries <= limits_.max_array_length) return true;
        error = "a list or object has more than " + std::to_string(limits_.max_array_length) +
                " entries";
        return false;
    }
    bool open(bool array) {
        if (!value()) return false;
        // The new level is not on the stack yet: with a `max_depth` of 2, the second nested "["
        // finds 1 and passes, the third finds 2 and is refused.
        if (int(levels_.size()) >= limits_.max_depth) {
            error = "nesting deeper than " + std::to_string(limits_.max_depth) + " levels";
            return false;
        }
        levels_.push_back({array});
        return true;
    }
    bool close() {
        levels_.pop_back();
        return true;
    }
    /// The library's message without its internal prefix ("[json.exception.parse_error.101]").
    static std::string clean(const char* what) {
        std::string s = what;
        if (auto end = s.find("] "); s.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            s.erase(0, end + 2);
        return s;
    }

    const LoadLimits& limits_;
    std::vector<Level> levels_;
};

}  // namespace

bool check_json_limits(std::string_view text, const LoadLimits& limits, const std::string& label,
                       Report& report) {
    if (text.size() > limits.max_file_bytes) {
        report.error(label, "", "",
                     "the file is larger than " + std::to_string(limits.max_file_bytes) + " bytes");
        return false;
    }
    LimitScan scan(limits);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &scan);
    if (ok) return true;
    report.error(label, "", "", scan.error.empty() ? "invalid JSON" : scan.error);
    return false;
}

}  // namespace engine
