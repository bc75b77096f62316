/*
 * Holds the promotion list as static state shared by the program and fills it from an XML
 * document. `parseIDs` checks the whole document, gathers its "IDs" elements and passes each to
 * `store`, which writes `arlist` on the phone branch and `arrpackages` otherwise. `setConfig`
 * records the application's details and starts the network handler, or halts when there is no
 * receiver or connection. Readers draw through `getaddsurlpackage` or read the lists directly, and
 * `reset` returns everything to its initial values.
 */
#include "game/services/MorvaneAds.hpp"

#include "game/services/NetworkHandler.hpp"
#include "game/services/UtilsSdk.hpp"
#include "game/state/statics.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

namespace game {

std::array<std::string, MorvaneAds::kPackageCount> MorvaneAds::arrpackages;
std::vector<std::string> MorvaneAds::arlist;
std::string MorvaneAds::PackageA, MorvaneAds::PackageB, MorvaneAds::PackageC, MorvaneAds::PackageD,
    MorvaneAds::PackageE, MorvaneAds::PackageF, MorvaneAds::PackageG, MorvaneAds::PackageH, MorvaneAds::PackageI,
    MorvaneAds::PackageJ;
std::string MorvaneAds::UR, MorvaneAds::AUR;
std::string MorvaneAds::packageName;
bool MorvaneAds::HaltEverything = false;
std::int32_t MorvaneAds::isadIDS_loadcounter = 0;
XML MorvaneAds::xmlType = XML::Local;
std::string MorvaneAds::AppName, MorvaneAds::AppBundleVersion;
int MorvaneAds::screenOrientation = 0;

namespace {

// The variable exists for its initializer, which registers `reset`; its value is not read.
[[maybe_unused]] const bool reset_added = add_static_reset(&MorvaneAds::reset);

// Same order as `package_fields`: index i stands for the same package in both, and in
// `IdsElement::packages`.
constexpr std::array<const char*, MorvaneAds::kPackageCount> kPackageAttributes = {
    "PackageA", "PackageB", "PackageC", "PackageD", "PackageE",
    "PackageF", "PackageG", "PackageH", "PackageI", "PackageJ"};

std::array<std::string*, MorvaneAds::kPackageCount> package_fields() {
    return {&MorvaneAds::PackageA, &MorvaneAds::PackageB, &MorvaneAds::PackageC, &MorvaneAds::PackageD,
            &MorvaneAds::PackageE, &MorvaneAds::PackageF, &MorvaneAds::PackageG, &MorvaneAds::PackageH,
            &MorvaneAds::PackageI, &MorvaneAds::PackageJ};
}

constexpr std::size_t kMaxPackageBytes = 255;

// Same rule as `MiniADdIcon_script::plausible_package`. Change both together, or a link kept here
// could be refused by the icon.
bool plausible_package(std::string_view id) {
    if (id.empty() || id.size() > kMaxPackageBytes || id.front() == '.') return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
    });
}

// The parser never expands entities, but a document that declares any is refused outright, so no
// later change of parser options can turn one into an expansion bomb or a file read.
bool declares_doctype_or_entities(std::string_view xml) {
    // Searching an upper-case copy also catches "<!doctype" and mixed spellings.
    std::string upper(xml);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return upper.find("<!DOCTYPE") != std::string::npos || upper.find("<!ENTITY") != std::string::npos;
}

using Packages = std::array<std::string, MorvaneAds::kPackageCount>;

// Holds one element's values until the whole document has passed its checks.
struct IdsElement {
    Packages packages;
    std::string ur, aur;
};

bool installed(const PromoListSettings& settings, const std::string& package) {
    // Without a query function nothing counts as installed, so the phone branch keeps every link
    // that has a plausible package.
    if (!settings.is_installed) return false;
    try {
        return settings.is_installed(package);
    } catch (...) {
        return false;  // a failed query counts as not installed
    }
}

void store(const IdsElement& ids, const PromoListSettings& settings) {
    const auto fields = package_fields();
    for (std::size_t i = 0; i < MorvaneAds::kPackageCount; ++i) *fields[i] = ids.packages[i];
    // An empty value keeps the earlier address, whereas the package fields above are overwritten
    // even by empty ones.
    if (!ids.ur.empty()) MorvaneAds::UR = ids.ur;
    if (!ids.aur.empty()) MorvaneAds::AUR = ids.aur;
    if (!settings.phone_branch) {
        MorvaneAds::arrpackages = ids.packages;
        return;
    }
    // The list is rebuilt from this element alone. It keeps full links, not packages, since the
    // icon is downloaded from the link.
    MorvaneAds::arlist.clear();
    for (const std::string& link : ids.packages) {
        const std::string package = MorvaneAds::package_of_link(link);
        if (package.empty()) {
            engine::log::info(engine::log::str("promotion list: skipped a link without a plausible package: ",
                                                  link.substr(0, 300)));
            continue;
        }
        if (!installed(settings, package)) MorvaneAds::arlist.push_back(link);
    }
}

// Walked without recursion: a hostile document may nest elements tens of thousands deep.
void collect_ids(const pugi::xml_document& document, std::vector<pugi::xml_node>& found) {
    // Visits nodes in document order: down to the first child, else on to the next sibling, else
    // up until an ancestor has one. Reaching the document node again ends the walk.
    pugi::xml_node node = document.first_child();
    while (node) {
        if (node.type() == pugi::node_element && std::string_view(node.name()) == "IDs") found.push_back(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling() && node != document) node = node.parent();
        if (!node || node == document) break;
        node = node.next_sibling();
    }
}

bool not_initialized(std::string_view why) {
    engine::log::info("Ads Not Initialized");
    engine::log::debug(why);
    return false;
}

}  // namespace

// Cuts the name as `MiniADdIcon_script::product_name` does, but returns an empty string for a link
// lacking "/" or "." and for an implausible result. "icons/com.example.game.png" gives
// "com.example.game"; "com.example.game" gives nothing.
std::string MorvaneAds::package_of_link(std::string_view link) {
    if (link.find('/') == std::string_view::npos || link.find('.') == std::string_view::npos) return {};
    std::string_view name = link.substr(link.rfind('/') + 1);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return plausible_package(name) ? std::string(name) : std::string();
}

bool MorvaneAds::parseIDs(std::string_view xml, const PromoListSettings& settings) {
    // The size limit comes first, as the next check copies the whole text.
    if (xml.size() > kMaxDocumentBytes) return not_initialized("promotion document: larger than 256 KiB");
    if (declares_doctype_or_entities(xml)) return not_initialized("promotion document: DOCTYPE or entities");
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype))
        return not_initialized("promotion document: not XML");
    // Every element is checked before anything is stored, so a bad document changes nothing.
    std::vector<IdsElement> elements;
    std::vector<pugi::xml_node> nodes;
    collect_ids(document, nodes);
    for (const pugi::xml_node& node : nodes) {
        IdsElement ids;
        for (std::size_t i = 0; i < kPackageCount; ++i) {
            const pugi::xml_attribute attribute = node.attribute(kPackageAttributes[i]);
            // A missing attribute refuses the whole document, while one that is present but empty
            // is accepted as a blank slot.
            if (!attribute) return not_initialized(std::string("promotion document: no ") + kPackageAttributes[i]);
            ids.packages[i] = attribute.value();
        }
        // A missing "UR" or "AUR" reads as an empty string, which `store` takes as no change.
        ids.ur = node.attribute("UR").value();
        ids.aur = node.attribute("AUR").value();
        elements.push_back(std::move(ids));
    }
    // Elements are stored in document order, so the last one decides the packages. A document
    // without any "IDs" element changes nothing and still returns true.
    for (const IdsElement& ids : elements) store(ids, settings);
    return true;
}

void MorvaneAds::setConfig(bool debugMode, std::string_view mpackageName, std::string_view appName,
                           std::string_view appBundleVersion, NetworkHandler& networkHandObj,
                           int screen_Orientation) {
    screenOrientation = screen_Orientation;
    engine::log::info(kVersionLine);
    const QuillonNetworkHandlerDelegate* receiver = networkHandObj.networkDelegate.get();
    // The null test must come first, as the connection query needs the receiver's world.
    HaltEverything = !receiver || !UtilsSdk::isInternetConnected(receiver->world());
    UtilsSdk::isDebugOn = debugMode;
    if (HaltEverything) {
        isadIDS_loadcounter = 1;
        engine::log::info("Internet not available: no ads are to be expected");
        // Leaves before any request is made; the package and application names keep their former
        // values.
        return;
    }
    networkHandObj.seturl();
    packageName = std::string(mpackageName);
    networkHandObj.Package(packageName);
    AppName = std::string(appName);
    AppBundleVersion = std::string(appBundleVersion);
}

std::string MorvaneAds::getaddsurlpackage(engine::Random& random) {
    // The draw indexes the array unchecked, so `kPickedPackages` must not exceed `kPackageCount`.
    // The string may be empty, and callers have to expect that.
    return arrpackages[static_cast<std::size_t>(random.range(0, kPickedPackages))];
}

// These values repeat the definitions at the top; a static added there needs a line here, or it
// would survive a reset.
void MorvaneAds::reset() {
    arrpackages.fill({});
    arlist.clear();
    for (std::string* field : package_fields()) field->clear();
    UR.clear();
    AUR.clear();
    packageName.clear();
    HaltEverything = false;
    isadIDS_loadcounter = 0;
    xmlType = XML::Local;
    AppName.clear();
    AppBundleVersion.clear();
    screenOrientation = 0;
}

}  // namespace game
