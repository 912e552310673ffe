/*
 * Builds an in-memory tree from an XML file and looks nodes up by slash-separated paths. read_node
 * parses one element and, recursing, its children up to the matching end. load collects top-level
 * nodes until read_node returns null. find_node walks the tree one path component per level.
 * cached_reader keeps one loaded reader per file name for the rest of the program.
 */
#include "wren/xml_node_tree.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "base/text_conversion.h"
#include "framework/text/xml_parser.h"
#include "wren/xml_file_text.h"

namespace ravel::wren::xml {

std::optional<std::wstring> Node::find_attribute(const std::string& attribute) const
{
    const auto it = attributes.find(attribute);
    if (it == attributes.end())
        return std::nullopt;
    return it->second;
}

int text_to_int(const std::wstring& text)
{
    // Text without a number gives 0, and values beyond int are clamped, so "99999999999" gives
    // INT_MAX.
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

XmlNodeReader::XmlNodeReader(const std::string& path)
{
    if (!path.empty())
        load(path);
}

bool XmlNodeReader::load(const std::string& path)
{
    nodes_.clear();
    if (path.empty())
        return false;
    Wren::XMLParser parser;
    if (!open_xml_file(parser, path))
        return false;
    // Stops at the first null, which comes at the end of input or at an end element at the top
    // level.
    while (NodePtr node = read_node(parser, nullptr))
        nodes_.push_back(node);
    return true;
}

NodePtr read_node(Wren::XMLParser& parser, Node* parent)
{
    Wren::XMLElement item;
    while (parser.NextElement(&item)) {
        switch (item.mType) {
        case Wren::XMLElement::TYPE_START: {
            NodePtr node(new Node);
            node->name = ravel::narrow(item.mValue);
            for (const auto& [name, value] : item.mAttributes)
                node->attributes[ravel::narrow(name)] = value;
            // Children are read until read_node returns null at this element's end.
            while (NodePtr child = read_node(parser, node.get()))
                node->children.push_back(child);
            return node;
        }
        case Wren::XMLElement::TYPE_ELEMENT:
            // Text is kept only inside an element, and when there are several text parts the last
            // one wins.
            if (parent)
                parent->text = item.mValue;
            break;
        case Wren::XMLElement::TYPE_END: return NodePtr();
        default: break;
        }
        item = Wren::XMLElement();
    }
    return NodePtr();
}

NodePtr find_node(const XmlNodeReader& reader, const std::string& path)
{
    std::string p = path;
    // Backslashes also split components, so "a\b" is read as "a/b".
    std::replace(p.begin(), p.end(), '\\', '/');
    const std::vector<NodePtr>* level = &reader.nodes();
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = p.find('/', start);
        const std::string component = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        NodePtr found;
        for (const NodePtr& node : *level) {
            // The first node with that name at each level is taken, so later siblings with the
            // same name are never reached.
            if (node->name == component) {
                found = node;
                break;
            }
        }
        if (!found || slash == std::string::npos)
            return found;
        level = &found->children;
        start = slash + 1;
    }
}

bool read_attribute_text(const XmlNodeReader& reader, const std::string& path, const std::string& attribute,
                         std::wstring& out)
{
    const NodePtr node = find_node(reader, path);
    if (!node)
        return false;
    const auto value = node->find_attribute(attribute);
    if (!value)
        return false;
    out = *value;
    return true;
}

const XmlNodeReader& cached_reader(const std::string& file_name)
{
    // Readers are never reloaded or dropped, so a file that failed to load stays cached with no
    // nodes.
    static std::map<std::string, boost::shared_ptr<XmlNodeReader>> cache;
    auto it = cache.find(file_name);
    if (it == cache.end())
        it = cache.emplace(file_name, boost::shared_ptr<XmlNodeReader>(new XmlNodeReader(file_name))).first;
    return *it->second;
}

} // namespace ravel::wren::xml
