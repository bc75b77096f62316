/*
 * Collects problems as structured records and turns them into text lines or log entries. Errors
 * and warnings are counted apart from the stored list, so the totals stay right after the list is
 * full, and the difference between the two gives the "not shown" line. The component-level
 * reporter fills in file, path and type and passes its problems on to the same collector.
 */
#include "engine/data/report.hpp"

#include "engine/core/log.hpp"

#include <algorithm>

namespace engine {

std::string Problem::text() const {
    std::string out = file.empty() ? std::string("(no file)") : file;
    out += severity == Severity::error ? ": error: " : ": warning: ";
    // Empty parts vanish with their separators: a problem with just a file and a message reads
    // "a.json: error: message".
    if (!path.empty()) out += path + ": ";
    if (!field.empty()) out += field + ": ";
    out += message;
    return out;
}

void Report::add(Problem problem) {
    (problem.severity == Severity::error ? errors_ : warnings_)++;
    // The counter has already risen, so a problem dropped here still makes `ok` false if it is an
    // error.
    if (problems_.size() < kMaxProblems) problems_.push_back(std::move(problem));
}

void Report::error(std::string file, std::string path, std::string field, std::string message) {
    add({Severity::error, std::move(file), std::move(path), std::move(field), std::move(message)});
}

void Report::warning(std::string file, std::string path, std::string field, std::string message) {
    add({Severity::warning, std::move(file), std::move(path), std::move(field), std::move(message)});
}

void Report::merge(const Report& other) {
    for (const Problem& p : other.problems_) add(p);
    // Problems the other report only counted still count here.
    const std::size_t kept_errors = std::size_t(std::count_if(
        other.problems_.begin(), other.problems_.end(),
        [](const Problem& p) { return p.severity == Severity::error; }));
    // `add` counted just the problems the other report had kept. If it saw 1200 errors and kept
    // 1000, the loop adds 1000 and this line the other 200.
    errors_ += other.errors_ - kept_errors;
    warnings_ += other.warnings_ - (other.problems_.size() - kept_errors);
}

std::vector<std::string> Report::lines() const {
    std::vector<std::string> out;
    out.reserve(problems_.size() + 1);
    for (const Problem& p : problems_) out.push_back(p.text());
    // Kept problems are part of the total, so 1200 counted and 1000 kept gives "200 more problems
    // not shown".
    if (const std::size_t total = errors_ + warnings_; total > problems_.size())
        out.push_back(std::to_string(total - problems_.size()) + " more problems not shown");
    return out;
}

void Report::log() const {
    for (const Problem& p : problems_)
        (p.severity == Severity::error ? log::error : log::warn)(p.text());
    if (const std::size_t total = errors_ + warnings_; total > problems_.size())
        log::error(std::to_string(total - problems_.size()) + " more problems not shown");
}

std::string CheckReport::field_name(std::string_view field) const {
    // Without a field the problem is about the component as a whole, so the type stands alone with
    // no dot.
    if (field.empty()) return type_;
    return type_ + "." + std::string(field);
}

void CheckReport::error(std::string_view field, std::string message) {
    report_.error(file_, path_, field_name(field), std::move(message));
}

void CheckReport::warning(std::string_view field, std::string message) {
    report_.warning(file_, path_, field_name(field), std::move(message));
}

bool CheckReport::covers(std::string_view field, std::size_t size, std::size_t needed,
                         std::string_view what) {
    if (size >= needed) return true;
    // Indexes start at 0, so the first missing one equals `size`. With 3 entries and 4 needed this
    // gives "3"; with 6 needed it gives "3..5". `what` is passed in the singular, as the message
    // adds the "s".
    std::string missing = size + 1 == needed ? std::to_string(size)
                                             : std::to_string(size) + ".." + std::to_string(needed - 1);
    error(field, "has " + std::to_string(size) + " entries but " + std::to_string(needed) + " " +
                     std::string(what) + "s can be selected (" + std::string(what) + " " + missing +
                     " missing)");
    return false;
}

}  // namespace engine
