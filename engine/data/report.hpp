#pragma once
/// Problems found in scene, template and catalog files, each naming the file, the object path
/// ("Player/Gun/Muzzle") and the field ("Gun.ZoomFOVLists") it is about.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Severity { warning, error };

struct Problem {
    Severity severity = Severity::error;
    /// The file as it was named to the loader.
    std::string file;
    /// Object names from the file's root down, joined by '/'; empty for the file as a whole.
    std::string path;
    /// "Type.field" (or "Type" for a component as a whole); empty when about the object.
    std::string field;
    std::string message;

    /// One line: `file: error: Player/Gun: Gun.ZoomFOVLists: expected list, found text`.
    std::string text() const;
};

/// Collects problems. Keeps at most `kMaxProblems`; the rest are only counted, so a broken file
/// of a million entries cannot flood the log.
class Report {
public:
    static constexpr std::size_t kMaxProblems = 1000;

    void add(Problem problem);
    void error(std::string file, std::string path, std::string field, std::string message);
    void warning(std::string file, std::string path, std::string field, std::string message);
    void merge(const Report& other);

    const std::vector<Problem>& problems() const { return problems_; }
    std::size_t error_count() const { return errors_; }
    std::size_t warning_count() const { return warnings_; }
    /// True when there is no error (warnings allowed).
    bool ok() const { return errors_ == 0; }
    /// One line per problem kept, then one saying how many were left out, if any.
    std::vector<std::string> lines() const;
    /// Writes `lines()` to the diagnostic log (errors as errors, warnings as warnings).
    void log() const;

private:
    std::vector<Problem> problems_;
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
};

/// What a component check (`Declaration::check`, `add_component_check`) reports through: it knows the
/// file, the object path and the component's type, so a check names only the field.
class CheckReport {
public:
    CheckReport(Report& report, std::string file, std::string path, std::string type)
        : report_(report), file_(std::move(file)), path_(std::move(path)), type_(std::move(type)) {}

    void error(std::string_view field, std::string message);
    void warning(std::string_view field, std::string message);
    /// An error unless a per-index list covers every index the front end can select:
    /// `covers("LevelTime", LevelTime.size(), level_count, "level")`.
    bool covers(std::string_view field, std::size_t size, std::size_t needed, std::string_view what);

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

private:
    std::string field_name(std::string_view field) const;
    Report& report_;
    std::string file_;
    std::string path_;
    std::string type_;
};

}  // namespace engine
