// Loading template files into the world's template store. A template may hold copies of other
// templates, so they are built in dependency order; one that contains itself is left out.
#include "engine/data/scene_builder.hpp"

#include <algorithm>
#include <map>
#include <set>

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

}  // namespace

void load_template_documents(World& world, const Documents& templates, Report& report) {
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

    auto batch = world.batch_creation();
    // Every root exists before any is filled, so templates can name each other in fields.
    std::map<std::string, SceneObject*> shells;
    for (const auto& [name, doc] : by_name) {
        if (SceneObject* old = find_template(world, name)) world.destroy(*old);
        if (order.in_cycle(name)) continue;
        shells[name] = &world.templates().create_object(name);
    }
    std::vector<std::pair<std::unique_ptr<DocumentBuilder>, SceneObject*>> built;
    for (const std::string& name : order.order()) {
        if (order.in_cycle(name)) continue;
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
    Documents docs;
    for (const auto& file : files)
        if (auto doc = read_document(file, limits, report, ExpectedDocument::template_tree))
            docs.push_back(std::move(doc));
    load_template_documents(world, docs, report);
    return report;
}

Report load_template_text(World& world, std::string_view text, std::string label) {
    Report report;
    auto doc = parse_document(text, std::move(label), LoadLimits{}, report, ExpectedDocument::template_tree);
    if (doc) load_template_documents(world, {doc}, report);
    return report;
}

}  // namespace engine
