/*
 * Reads and writes property sets as nested XML elements, and keeps the process-wide common and
 * language managers. Loading turns each element that has attributes into a set, named by its
 * slash-joined element path, and each attribute into a property. Saving splits the set names on
 * "/" into a tree and writes one element per node. An edit listener marks the manager edited when
 * a property changes; only an edited manager is written, by save_file or by the destructor.
 * take_over_property moves single properties between the two managers.
 */
#include "wren/property_manager.h"

#include <map>
#include <vector>

#include "base/log.h"
#include "base/save_file.h"
#include "base/text_conversion.h"
#include "base/whole_file.h"
#include "framework/text/xml_parser.h"
#include "wren/xml_attributes_file.h"
#include "wren/xml_file_text.h"

namespace ravel::wren {

namespace props = ravel::properties;

namespace {

// Elements may nest this deep; a deeper file is read up to there (every path holds the whole
// chain, so memory grows with the square of the depth).
constexpr std::size_t max_depth = 256;

// Empty names, declarations and names holding whitespace, markup, quotes, '=', '&' or '/' cannot
// be written. Sets and properties with such names are left out of the file.
bool is_xml_name(const std::string& name)
{
    if (name.empty() || name[0] == '?' || name[0] == '!')
        return false;
    for (const char c : name)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '<' || c == '>' || c == '"' || c == '\'' ||
            c == '=' || c == '&' || c == '/')
            return false;
    return true;
}

// The names of a file read byte for byte come back as its bytes.
std::string name_of(const Wren::XMLParser& parser, const std::wstring& name)
{
    return narrow_parsed_text(parser, name);
}

// The path of an element: its name at the top level, else the parent's path, "/" and the name. A
// name holding "/" (which the reader lets through) adds one piece per part, and every piece ending
// in "." is numbered, as it is when written as an element of its own: the sets read come back as
// the same sets after a save.
std::string element_path(const std::string* parent, const std::string& name, std::map<std::string, int>& counters)
{
    // Each slash-separated piece extends the path and then passes through number_path with
    // counters shared across the whole file. This numbers it in the same order a separately
    // written element would be numbered.
    std::string path;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        // For the last piece, npos as the length takes the rest of the name.
        const std::string piece = name.substr(start, slash == std::string::npos ? slash : slash - start);
        if (start == 0)
            path = parent ? *parent + "/" + piece : piece;
        else
            path += "/" + piece;
        path = XmlAttributesFile::number_path(path, counters);
        if (slash == std::string::npos)
            return path;
        start = slash + 1;
    }
}

// A tree of set names split on "/". A node may carry a set, have children, or both; std::map keeps
// the children in name order, so the file is written sorted rather than in load order.
struct SetNode {
    const props::Properties* set = nullptr;
    std::map<std::string, SetNode> children;
};

// A node is written when its name can be an element's and it or a node below it carries a set.
bool is_written(const std::string& name, const SetNode& node)
{
    if (!is_xml_name(name))
        return false;
    if (node.set)
        return true;
    for (const auto& [child_name, child] : node.children)
        if (is_written(child_name, child))
            return true;
    return false;
}

void indent(std::string& out, std::size_t blanks) { out.append(blanks, ' '); }

void write_node(std::string& out, const std::string& name, const SetNode& node, std::size_t depth)
{
    indent(out, 2 * depth);
    out += "<" + name;
    // Attributes go one per line under the opening tag; a node without a set keeps its tag on one
    // line. For example, set "a/b" with x=1 gives "<a>", "  <b", "    x=\"1\"", "  />" and "</a>"
    // on separate lines.
    if (node.set) {
        out += "\r\n";
        for (const auto& p : node.set->property_list()) {
            if (!is_xml_name(p->name()))
                continue;
            indent(out, 2 * (depth + 1));
            out += p->name() + "=\"" + escape_xml_value(p->value()) + "\"\r\n";
        }
        indent(out, 2 * depth);
    }
    std::vector<const std::pair<const std::string, SetNode>*> children;
    for (const auto& child : node.children)
        if (is_written(child.first, child.second))
            children.push_back(&child);
    // A node with no written children closes itself; otherwise its children follow and a closing
    // tag ends it.
    if (children.empty())
        out += "/";
    out += ">";
    for (const auto* child : children) {
        out += "\r\n";
        write_node(out, child->first, child->second, depth + 1);
    }
    if (!children.empty()) {
        out += "\r\n";
        indent(out, 2 * depth);
        out += "</" + name + ">";
    }
}

// Null means the function-local default manager of that kind is used.
WrenPropertyManager* installed_common = nullptr;
WrenPropertyManager* installed_variant = nullptr;

WrenPropertyManager& default_common()
{
    static WrenPropertyManager manager;
    return manager;
}

WrenPropertyManager& default_variant()
{
    static WrenPropertyManager manager;
    return manager;
}

} // namespace

class WrenPropertyManager::EditListener : public props::PropertyManagerListener {
public:
    explicit EditListener(WrenPropertyManager& owner) : owner_(owner) {}
    void on_set_added(props::Properties&) override {}
    // Any property change marks the owner edited, whatever the set; this flag decides whether
    // anything is saved.
    void on_property_changed(props::Property&) override { owner_.edited_ = true; }
    void on_holder_added(props::PropertyHolder&) override {}
    void on_holder_removed(props::PropertyHolder&) override {}

private:
    WrenPropertyManager& owner_;
};

WrenPropertyManager::WrenPropertyManager() : listener_(new EditListener(*this)) { add_listener(listener_.get()); }

WrenPropertyManager::~WrenPropertyManager()
{
    // With an empty file name nothing is written, and the edits are lost.
    if (edited_ && !file_name().empty())
        write(file_name());
    // The base class would write its own format over the file.
    clear_modified();
    remove_listener(listener_.get());
}

bool WrenPropertyManager::load_with_fallback(const std::string& file, const std::string& installed_file)
{
    // The fallback lasts only for this call, so a later plain load has none.
    installed_file_ = installed_file;
    const bool ok = load(file);
    installed_file_.clear();
    return ok;
}

bool WrenPropertyManager::load_file(const std::string& file_name)
{
    // Cleared before opening, so even a failed load forgets the earlier edits.
    edited_ = false;
    Wren::XMLParser parser;
    // The named file is tried first, then the installed one. The sets read are named the same
    // either way.
    if (!open_xml_file(parser, file_name) && (installed_file_.empty() || !open_xml_file(parser, installed_file_)))
        return false;
    std::vector<std::string> paths;
    std::map<std::string, int> counters;
    Wren::XMLElement item;
    while (parser.NextElement(&item)) {
        if (item.mType == Wren::XMLElement::TYPE_START) {
            // Reading stops at the first start tag beyond the limit; the sets read so far stay,
            // and the load still returns true.
            if (paths.size() >= max_depth) {
                log_error.entry() << "The property file " << parser.GetFileName() << " nests elements deeper than "
                                  << max_depth << " levels; the rest is not read\n";
                break;
            }
            paths.push_back(
                element_path(paths.empty() ? nullptr : &paths.back(), name_of(parser, item.mValue), counters));
            const std::string& path = paths.back();
            // Only an element with attributes makes a set. An empty element only adds its name to
            // the paths of its children. Attributes are added in file order.
            if (!item.mAttributes.empty()) {
                PropertiesPtr set(new props::Properties(this, path));
                for (const auto* attribute : item.mAttributeOrder)
                    set->add_property(props::Properties::PropertyPtr(new props::Property(
                        this, name_of(parser, attribute->first), narrow_parsed_text(parser, attribute->second))));
                put_properties(set);
            }
        } else if (item.mType == Wren::XMLElement::TYPE_END && !paths.empty()) {
            paths.pop_back();
        }
        item = Wren::XMLElement();
    }
    return true;
}

std::string WrenPropertyManager::text() const
{
    SetNode root;
    for (const auto& [name, set] : sets()) {
        // Empty sets are skipped, so they add no nodes and no empty elements.
        if (set->property_list().empty())
            continue;
        SetNode* node = &root;
        std::size_t start = 0;
        while (true) {
            const std::size_t slash = name.find('/', start);
            // operator[] creates the nodes along the way: "a/b" creates a node "a" that carries no
            // set.
            node = &node->children[name.substr(start, slash == std::string::npos ? slash : slash - start)];
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        // The node borrows the set pointer; the tree lives only during this call.
        node->set = set.get();
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n";
    for (const auto& [name, node] : root.children) {
        if (!is_written(name, node))
            continue;
        write_node(out, name, node, 0);
        out += "\r\n\r\n";
    }
    return out;
}

bool WrenPropertyManager::write(const std::string& file_name)
{
    std::string previous;
    // The old content is read before the file is overwritten, so it can still become the backup.
    const bool had_previous = read_whole_file(file_name.c_str(), previous);
    if (!ravel::save_file(file_name, text())) {
        log_error.entry() << "Could not save the property file " << file_name << '\n';
        return false;
    }
    // The previous file becomes the backup only now that the new one is complete.
    if (had_previous && !ravel::save_file(file_name + ".bak", previous))
        log_error.entry() << "Could not keep the backup " << file_name << ".bak\n";
    return true;
}

bool WrenPropertyManager::save_file(const std::string& file_name)
{
    // With nothing edited there is nothing to write, and the call reports success.
    if (!edited_)
        return true;
    if (!write(file_name))
        return false;
    // The flag stays set when the write fails, so the destructor tries again.
    edited_ = false;
    return true;
}

WrenPropertyManager& property_manager() { return installed_common ? *installed_common : default_common(); }

WrenPropertyManager& variant_property_manager() { return installed_variant ? *installed_variant : default_variant(); }

WrenPropertyManager& select_property_manager(bool common)
{
    return common ? property_manager() : variant_property_manager();
}

void set_property_manager(WrenPropertyManager* manager) { installed_common = manager; }

void set_variant_property_manager(WrenPropertyManager* manager) { installed_variant = manager; }

// Moves rather than copies. The property is removed from the other manager's set, and the set too
// when it is left empty. It is added here only when absent, so a value already here wins and the
// other text is dropped.
void take_over_property(const std::string& set_name, const std::string& property_name, bool common)
{
    WrenPropertyManager& from = select_property_manager(!common);
    WrenPropertyManager& to = select_property_manager(common);
    // When one object is installed as both managers, there is nothing to move.
    if (&from == &to)
        return;
    const auto from_set = from.find_properties(set_name);
    if (!from_set)
        return;
    const auto property = from_set->find_property(property_name);
    if (!property)
        return;
    const std::string text = property->value();
    from_set->remove_property(property_name);
    if (from_set->property_list().empty())
        from.remove_properties(set_name);
    auto to_set = to.find_properties(set_name);
    if (!to_set)
        to_set = to.add_properties(set_name);
    if (!to_set->find_property(property_name))
        to_set->add_property(props::Properties::PropertyPtr(new props::Property(&to, property_name, text)));
}

} // namespace ravel::wren
