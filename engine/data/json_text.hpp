#pragma once
/// Helpers for the JSON files that come from outside: keys written twice in one object (JSON
/// readers keep one of them silently, so a file could say two things; such files are refused)
/// and the JSON library's messages in plain words.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

/// The first key written twice in one object of JSON `text`, as a message naming the key and
/// the path of its object ("duplicate key \"name\" in objects[2].components[0]"); empty when
/// there is none or the text is not JSON (its own reader says why).
std::string duplicate_key_error(std::string_view text);

/// What follows "invalid JSON" in a message about the JSON library's error `what`: its text
/// without the "[json.exception...]" prefix and the words "parse error" (" at line 3, column 7:
/// syntax error ..." or ": number overflow ..."), quoted pieces of the file cut short.
std::string plain_json_error(std::string_view what);

/// Follows the containers of a JSON reader's events and spots a key written twice in one
/// object. Used inside readers that see every event (SAX); cheap for small objects, a hash set
/// for large ones.
class DuplicateKeys {
public:
    void open_object();
    void open_array();
    void close();
    /// Before a value of an array (so paths count entries).
    void value_in_array();
    /// False when `key` is already a key of the innermost object.
    bool key(std::string_view key);
    /// Where the innermost container is, in the form `objects[2].components[0]` ("the top level"
    /// for the outermost object).
    std::string path() const;
    /// The message for a key written twice: "duplicate key "k" in <path>".
    std::string message(std::string_view key) const;

private:
    // Objects of up to this many keys are scanned; larger ones get a hash set.
    static constexpr std::size_t scan_limit = 32;
    struct Level {
        bool object = false;
        std::string name{};           ///< "key" or "[index]" of this container in its parent
        std::size_t entries = 0;      ///< entries seen so far (array index of the next)
        std::size_t first_key = 0;    ///< where this object's keys start in `keys_`
        std::unique_ptr<std::unordered_set<std::string>> many{};
    };
    void open(bool object);
    // The keys of every open object, innermost last: one buffer for all, so an object costs no
    // allocation of its own.
    std::vector<std::string> keys_;
    std::vector<Level> levels_;
};

}  // namespace engine
