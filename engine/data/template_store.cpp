// Loading template files into the world's template store. A template may hold copies of other
// templates, so they are built in dependency order; one that contains itself is left out.
#include "engine/data/scene_builder.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

namespace engine {
namespace {

using Documents = std::vector<std::shared_ptr<const SceneDocument>>;

void collect_instances(const FileObject& entry, std::set<std::string>& out) {
    if (!entry.template_name.empty()) out.insert(entry.template_name);
    for (const FileObject& child : entry.children) collect_instances(child, out);
}

/// Orders templates so that each comes after the templates it holds copies of, and finds the
/// ones that contain themselves.
class TemplateOrder {
public:
    explicit TemplateOrder(const std::map<std::string, const SceneDocument*>& docs) : docs_(docs) {
        for (const auto& [name, doc] : docs) {
            std::set<std::string> used;
            for (const FileObject& root : doc->roots) collect_instances(root, used);
            for (const auto& u : used)
                if (docs.count(u)) edges_[name].push_back(u);
        }
    }

    void run(Report& report) {
        for (const auto& [name, doc] : docs_) visit(name, report);
    }
    const std::vector<std::string>& order() const { return order_; }
    bool in_cycle(const std::string& name) const { return cyclic_.count(name) != 0; }

private:
    enum class Mark { none, visiting, done };

    void visit(const std::string& name, Report& report) {
        Mark& mark = marks_[name];
        if (mark == Mark::done) return;
        if (mark == Mark::visiting) {
            report_cycle(name, report);
            return;
        }
        mark = Mark::visiting;
        stack_.push_back(name);
        for (const auto& used : edges_[name]) visit(used, report);
        stack_.pop_back();
        marks_[name] = Mark::done;
        order_.push_back(name);
    }

    void report_cycle(const std::string& name, Report& report) {
        auto start = std::find(stack_.begin(), stack_.end(), name);
        std::string chain;
        for (auto it = start; it != stack_.end(); ++it) {
            chain += *it + " -> ";
            cyclic_.insert(*it);
        }
        chain += name;
        const SceneDocument* doc = docs_.at(name);
        report.error(doc->label, name, "", "template \"" + name + "\" contains itself: " + chain);
    }

    const std::map<std::string, const SceneDocument*>& docs_;
    std::map<std::string, std::vector<std::string>> edges_;
    std::map<std::string, Mark> marks_;
    std::vector<std::string> stack_;
    std::vector<std::string> order_;
    std::set<std::string> cyclic_;
};

/// The objects each template's copy makes, counted once per template in dependency order;
/// templates past the limit are reported with the chain of copies that makes them so.
class TemplateSizes {
public:
    TemplateSizes(World& world, const std::map<std::string, const SceneDocument*>& docs,
                  std::size_t max_objects)
        : world_(world), docs_(docs), max_objects_(max_objects) {}

    void run(const TemplateOrder& order, Report& report) {
        ExpansionCount counter(max_objects_ + 1, [this](const std::string& name) { return size_of(name); });
        for (const std::string& name : order.order()) {
            if (order.in_cycle(name)) continue;
            Size& size = sizes_[name];
            size.objects = counter.of(docs_.at(name)->roots.front(), size.largest);
            if (size.objects > max_objects_) report_oversized(name, report);
        }
    }
    bool oversized(const std::string& name) const { return oversized_.count(name) != 0; }

private:
    struct Size {
        std::size_t objects = 0;
        std::string largest;  ///< the template whose copies add the most
    };

    std::optional<std::size_t> size_of(const std::string& name) const {
        if (auto it = sizes_.find(name); it != sizes_.end()) return it->second.objects;
        if (docs_.count(name)) return std::nullopt;  // left out: it contains itself
        if (SceneObject* loaded = find_template(world_, name)) return tree_size(*loaded);
        return std::nullopt;
    }

    void report_oversized(const std::string& name, Report& report) {
        oversized_.insert(name);
        std::string chain = name;
        std::set<std::string> seen{name};
        for (auto it = sizes_.find(name); it != sizes_.end() && !it->second.largest.empty();
             it = sizes_.find(it->second.largest)) {
            if (!seen.insert(it->second.largest).second) break;
            chain += " -> " + it->second.largest;
        }
        report.error(docs_.at(name)->label, name, "",
                     "template \"" + name + "\" makes more than " + std::to_string(max_objects_) +
                         " objects through copies of templates: " + chain);
    }

    World& world_;
    const std::map<std::string, const SceneDocument*>& docs_;
    std::size_t max_objects_;
    std::map<std::string, Size> sizes_;
    std::set<std::string> oversized_;
};

/// Reads and parses `files` on a few threads at once (a file's parse needs nothing of another's,
/// and reading the templates is a large part of a start), with their documents and problems in
/// file order as one thread would give them.
Documents read_template_files(const std::vector<std::filesystem::path>& files, const LoadLimits& limits,
                              Report& report) {
    constexpr std::size_t kFilesPerReader = 8;
    constexpr unsigned kMaxReaders = 4;
    const TypeRegistry& types = TypeRegistry::current();  // workers have no engine context
    Documents docs(files.size());
    std::vector<Report> reports(files.size());
    std::atomic<std::size_t> next{0};
    auto read_some = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            if (auto text = read_data_file(files[i], limits, reports[i]))
                docs[i] = parse_document(types, *text, files[i].string(), limits, reports[i],
                                         ExpectedDocument::template_tree);
        }
    };
    const std::size_t readers = std::clamp<std::size_t>(
        files.size() / kFilesPerReader, 1, std::max(1u, std::min(kMaxReaders, std::thread::hardware_concurrency())));
    {
        std::vector<std::jthread> helpers;
        for (std::size_t n = 1; n < readers; ++n) helpers.emplace_back(read_some);
        read_some();
    }  // the helpers are joined here
    for (const Report& r : reports) report.merge(r);
    std::erase(docs, nullptr);
    return docs;
}

}  // namespace

void load_template_documents(World& world, const Documents& templates, Report& report,
                             const LoadLimits& limits) {
    std::map<std::string, const SceneDocument*> by_name;
    for (const auto& doc : templates) {
        if (!doc || doc->kind != DocumentKind::template_tree || doc->roots.size() != 1) continue;
        auto [it, added] = by_name.emplace(doc->template_name, doc.get());
        if (!added)
            report.error(doc->label, doc->template_name, "",
                         "template \"" + doc->template_name + "\" is also defined in " + it->second->label);
    }
    TemplateOrder order(by_name);
    order.run(report);
    // Counted before anything is built: a few small files can describe millions of copies.
    TemplateSizes sizes(world, by_name, limits.max_objects);
    sizes.run(order, report);
    auto left_out = [&](const std::string& name) {
        return order.in_cycle(name) || sizes.oversized(name);
    };

    auto batch = world.batch_creation();
    // Every root exists before any is filled, so templates can name each other in fields.
    std::map<std::string, SceneObject*> shells;
    for (const auto& [name, doc] : by_name) {
        if (SceneObject* old = find_template(world, name)) world.destroy(*old);
        if (left_out(name)) continue;
        shells[name] = &world.templates().create_object(name);
    }
    std::vector<std::pair<std::unique_ptr<DocumentBuilder>, SceneObject*>> built;
    for (const std::string& name : order.order()) {
        if (left_out(name)) continue;
        const SceneDocument& doc = *by_name.at(name);
        auto builder = std::make_unique<DocumentBuilder>(doc, world.templates(), report);
        SceneObject* root = shells.at(name);
        builder->build_entry(doc.roots.front(), nullptr, root);
        // Fields are set before any later template copies this one.
        builder->set_fields();
        built.emplace_back(std::move(builder), root);
    }
    for (const auto& [builder, root] : built) builder->run_checks({root});
}

Report load_templates(World& world, const std::filesystem::path& directory, const LoadLimits& limits) {
    Report report;
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) {
        report.error(directory.string(), "", "", "template folder not found");
        return report;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    load_template_documents(world, read_template_files(files, limits, report), report, limits);
    return report;
}

Report load_template_text(World& world, std::string_view text, std::string label) {
    Report report;
    auto doc = parse_document(text, std::move(label), LoadLimits{}, report, ExpectedDocument::template_tree);
    if (doc) load_template_documents(world, {doc}, report);
    return report;
}

}  // namespace engine
