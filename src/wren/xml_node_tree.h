// XML files read whole into trees of nodes, with lookups by a "/"-separated path of element
// names, and a cache of one reader per file name for the whole run.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace Wren {
class XMLParser;
}

namespace ravel::wren::xml {

class Node;
using NodePtr = boost::shared_ptr<Node>;

class Node {
public:
    std::string name;
    std::wstring text;
    std::map<std::string, std::wstring> attributes;
    std::vector<NodePtr> children;

    // The value of the attribute of that name, or nothing.
    std::optional<std::wstring> find_attribute(const std::string& attribute) const;
};

// The integer at the start of a wide text as the C library reads it: blanks skipped, an optional
// sign, then decimal digits up to the first other character; 0 when no number starts the text.
// Values beyond the 32-bit range give the nearest end of the range.
int text_to_int(const std::wstring& text);
// The same for the value of an attribute entry of a node.
inline int value_to_int(const std::pair<const std::string, std::wstring>& attribute)
{
    return text_to_int(attribute.second);
}

// The top-level elements of one file, in document order.
class XmlNodeReader {
public:
    XmlNodeReader() = default;
    // Loads the file at once when the path is not empty.
    explicit XmlNodeReader(const std::string& path);

    // Clears the list, then reads the file; false for an empty path or a file that cannot be
    // opened. A parse error part way ends the reading; what was read stays and the result is true.
    bool load(const std::string& path);

    const std::vector<NodePtr>& nodes() const { return nodes_; }
    bool empty() const { return nodes_.empty(); }

private:
    std::vector<NodePtr> nodes_;
};

// The next node of the parser's input (with its whole subtree); none at an end tag, at the
// end of the input or at a parse error. Text items become the parent's text.
NodePtr read_node(Wren::XMLParser& parser, Node* parent);

// The node at the path ("a/b/c"; "\" counts as "/"): the first node of each level whose name
// equals the component exactly; none when a component is not found.
NodePtr find_node(const XmlNodeReader& reader, const std::string& path);

// Copies the attribute's value into `out` when the node and the attribute exist; otherwise
// false and `out` unchanged.
bool read_attribute_text(const XmlNodeReader& reader, const std::string& path, const std::string& attribute,
                         std::wstring& out);

// The process-wide reader of that file name (compared exactly), loaded on the first request
// and kept, also when loading failed.
const XmlNodeReader& cached_reader(const std::string& file_name);

} // namespace ravel::wren::xml
