#pragma once
// The string-table and skin keys the program's sources ask for with a literal, found by reading the
// sources, and their check against the game's data, so that no key reaches a player as raw text.
//
// A literal counts when it starts with a root of the data's keys ("menu/", "root/"). What it must
// find depends on the call it is an argument of:
// - a text of the string table, exactly: Skin::text, text_with and the screens' skin_text helpers;
// - a texts root with "<root>/@title" and "<root>/@text" in the string table: load_texts, and the
//   dialogs made with ModalScreenWithText or ConfirmScreen (whose root also needs "<root>/@type" in
//   the skin);
// - a skin attribute, "<node>/@<name>": position, dimensions, offset and color ("position" ...),
//   path, path_with, node_image, node_image_with ("path"), font_by_path ("id"), and string_value,
//   float_value, bool_value, number and the two-argument int_value with a literal attribute;
// - anything else (a constant, a table entry, an assignment, another function's argument): the
//   literal names a key or a node with keys beneath it, in the string table, the skin or the
//   manifest's resource ids.
// A literal followed by "+" is the head of a key built at run time: some key of the store the call
// reads (of any store outside a text accessor) starts with it. Keys wholly built at run time are out
// of reach; probes (has_text, text_exist, value_exist, attribute_exist, the int_value with a
// default) are left out, as is the framework's GetStringOr, which carries its own text.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport::sourcekeys {

enum class Need { text, texts_root, dialog_root, skin, named, text_head, head };

struct KeyUse {
    std::string key;   // the key as the check looks it up ("menu/main/@position" for a skin value)
    Need need;
    std::string where; // "file:line" and the call
};

// The uses in one source text (comments left out), `file` naming it in `where`.
std::vector<KeyUse> scan_source(const std::string& text, const std::string& file);
// The uses in every .cpp and .h under the folder.
std::vector<KeyUse> scan_sources(const std::string& folder);

// The keys of the data: the string table, the skins with the property files, and the manifest's
// resource ids (pictures and fonts of a node are the resources named by its path).
struct KeyStores {
    std::map<std::string, std::string> texts;
    std::map<std::string, std::string> skin;
    std::set<std::string> resources;
};
// Read from the current folder as the game reads it (Data/language_id.xml names the language).
KeyStores read_key_stores();

// One line per use the stores do not answer.
std::vector<std::string> check_uses(const std::vector<KeyUse>& uses, const KeyStores& stores);

} // namespace testsupport::sourcekeys
