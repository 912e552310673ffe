/*
 * Finds the string-table and skin keys that the sources name with a literal, then checks them
 * against the game's data. scan_source blanks the comments and walks each string literal. When a
 * literal starts with a key root, it finds the call the literal is an argument of and that
 * argument's index, and from them picks a Need and sometimes an attribute suffix. scan_sources
 * runs this over a folder's files. read_key_stores loads the three stores from the current folder,
 * and check_uses looks each use up in the stores its Need names, giving one message per use that
 * goes unanswered.
 */
#include "support/source_keys.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <type_traits>

#include "support/game_data.h"
#include "wren/xml_attributes_file.h"

namespace testsupport::sourcekeys {

namespace {

// The roots of the data's keys: the top elements of the string table and the skins.
const char* const kSourceKeyRoots[] = {"menu/", "root/"};

// What an accessor reads from its key argument.
struct SourceKeyAccessor {
    const char* name;
    // The Need a use gets when the literal is a direct argument of this call and no "+" follows
    // it.
    Need need;
    const char* attribute; // the skin attribute read under the node; null when the call names it
};

// Matched by exact callee name. A skin entry with a null attribute takes the attribute from a
// second literal argument in scan_source; without one, the use stays Need::named.
const SourceKeyAccessor kSourceKeyAccessors[] = {
    {"text", Need::text, nullptr},
    {"text_with", Need::text, nullptr},
    {"skin_text", Need::text, nullptr},
    {"load_texts", Need::texts_root, nullptr},
    {"ModalScreenWithText", Need::dialog_root, nullptr},
    {"ConfirmScreen", Need::dialog_root, nullptr},
    {"position", Need::skin, "position"},
    {"dimensions", Need::skin, "dimensions"},
    {"offset", Need::skin, "offset"},
    {"color", Need::skin, "color"},
    {"path", Need::skin, "path"},
    {"path_with", Need::skin, "path"},
    {"node_image", Need::skin, "path"},
    {"node_image_with", Need::skin, "path"},
    {"font_by_path", Need::skin, "id"},
    {"string_value", Need::skin, nullptr},
    {"float_value", Need::skin, nullptr},
    {"bool_value", Need::skin, nullptr},
    {"number", Need::skin, nullptr},
    {"int_value", Need::skin, nullptr},
};

// Probes: a missing key is an answer, not a fault.
const char* const kSourceKeyProbes[] = {"has_text", "text_exist", "value_exist", "attribute_exist"};

// The text with comments blanked (line feeds kept, so that lines still count), literals kept.
std::string source_without_comments(const std::string& text)
{
    // Blanks characters in place on a copy, so every offset and line feed still matches the source
    // text.
    std::string out = text;
    enum { code, line_comment, block_comment, string_literal, char_literal } state = code;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case code:
            if (c == '/' && next == '/')
                state = line_comment;
            else if (c == '/' && next == '*')
                state = block_comment;
            else if (c == '"')
                state = string_literal;
            else if (c == '\'')
                state = char_literal;
            break;
        case string_literal:
        case char_literal:
            // Skips the escaped character, so \" or \' does not end the literal.
            if (c == '\\')
                ++i;
            else if (c == (state == string_literal ? '"' : '\''))
                state = code;
            break;
        case line_comment:
            if (c == '\n')
                state = code;
            break;
        case block_comment:
            if (c == '*' && next == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = code;
            }
            break;
        }
        if ((state == line_comment || state == block_comment) && out[i] != '\n')
            out[i] = ' ';
    }
    return out;
}

bool source_identifier_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::size_t source_skip_space_back(const std::string& s, std::size_t end)
{
    // Returns the position just past the last non-space before `end`, or 0 when there is only
    // space.
    while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1])))
        --end;
    return end;
}

std::size_t source_skip_space(const std::string& s, std::size_t at)
{
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
        ++at;
    return at;
}

// The literal starting at the quote `at`: its text, and the position after its closing quote.
std::string source_literal_at(const std::string& s, std::size_t at, std::size_t& after)
{
    std::string text;
    std::size_t i = at + 1;
    // A backslash is dropped and the next character kept as it stands, so "a\"b" gives a"b.
    // Without a closing quote, `after` is one past the end.
    for (; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\\' && i + 1 < s.size())
            ++i;
        text += s[i];
    }
    after = i + 1;
    return text;
}

// The function whose argument list the position `end` (just before an argument) lies in: its name
// (empty when the argument is not one of a call: an initialiser list, a statement) and the
// argument's index.
std::string source_enclosing_call(const std::string& s, std::size_t end, int& index)
{
    index = 0;
    int depth = 0;
    // Walks backwards and counts closing brackets as depth. For f(x, "menu/a") the comma gives
    // index 1 and "(" gives the name f.
    for (std::size_t i = end; i > 0; --i) {
        const char c = s[i - 1];
        if (c == ')' || c == ']' || c == '}')
            ++depth;
        else if ((c == '(' || c == '[' || c == '{') && depth > 0)
            --depth;
        else if (depth == 0 && c == ',')
            ++index;
        else if (depth == 0 && (c == ';' || c == '{' || c == '['))
            return {};
        else if (depth == 0 && c == '(') {
            // Only the identifier characters just before "(" are taken, so a.b( gives b and ns::f(
            // gives f.
            std::size_t name_end = source_skip_space_back(s, i - 1);
            if (name_end > 0 && s[name_end - 1] == '>') {
                // A template's argument list before the call: the last name inside it.
                name_end = source_skip_space_back(s, name_end - 1);
            }
            std::size_t name_start = name_end;
            while (name_start > 0 && source_identifier_char(s[name_start - 1]))
                --name_start;
            return s.substr(name_start, name_end - name_start);
        }
        // Inside string literals a bracket or comma can mislead the walk; the keys' calls hold none.
    }
    return {};
}

bool source_starts_with_key_root(const std::string& text)
{
    // rfind with position 0 tests for a prefix.
    for (const char* root : kSourceKeyRoots)
        if (text.rfind(root, 0) == 0)
            return true;
    return false;
}

} // namespace

std::vector<KeyUse> scan_source(const std::string& text, const std::string& file)
{
    std::vector<KeyUse> uses;
    const std::string code = source_without_comments(text);
    // `counted` only moves forward, and literals come in order, so counting lines stays one pass
    // over the text.
    int line = 1;
    std::size_t counted = 0;
    for (std::size_t at = 0; at < code.size(); ++at) {
        // Character literals are skipped whole, so a '"' is not taken as the start of a string.
        if (code[at] == '\'') { // a character literal ('"' among them)
            std::size_t end = at + 1;
            while (end < code.size() && code[end] != '\'')
                end += code[end] == '\\' ? 2 : 1;
            at = end;
            continue;
        }
        if (code[at] != '"')
            continue;
        std::size_t after = 0;
        const std::string literal = source_literal_at(code, at, after);
        const std::size_t start = at;
        // After the loop's ++at, the walk continues just past the closing quote.
        at = after - 1;
        if (!source_starts_with_key_root(literal))
            continue;
        for (; counted < start; ++counted)
            line += code[counted] == '\n' ? 1 : 0;

        int index = 0;
        std::string callee = source_enclosing_call(code, source_skip_space_back(code, start), index);
        std::size_t next = source_skip_space(code, after);
        // For std::string("menu/x/") the walk steps back over "(", spaces and the identifier or
        // ":" characters of std::string. It then takes the call around the made string, and moves
        // `next` past its ")".
        if (callee == "string" && next < code.size() && code[next] == ')') {
            // std::string("menu/x/") + name: the literal's use is that of the made string.
            std::size_t made = source_skip_space_back(code, start);
            made = source_skip_space_back(code, made - 1); // before "(" of the string
            while (made > 0 && (source_identifier_char(code[made - 1]) || code[made - 1] == ':'))
                --made;
            callee = source_enclosing_call(code, source_skip_space_back(code, made), index);
            next = source_skip_space(code, next + 1);
        }
        // A "+" after the literal means it is only the head of a key built at run time.
        const bool head = next < code.size() && code[next] == '+';
        // `where` reads "file:line callee"; the callee is left out when there is none.
        KeyUse use{literal, Need::named, file + ":" + std::to_string(line) + (callee.empty() ? "" : " " + callee)};

        bool probe = false;
        for (const char* name : kSourceKeyProbes)
            probe = probe || callee == name;
        // Probe calls yield no use at all.
        if (probe)
            continue;
        const SourceKeyAccessor* accessor = nullptr;
        for (const SourceKeyAccessor& a : kSourceKeyAccessors)
            if (callee == a.name)
                accessor = &a;

        // A head under a text accessor must prefix a text; any other head may prefix a key of any
        // store.
        if (head) {
            use.need = accessor != nullptr && accessor->need == Need::text ? Need::text_head : Need::head;
        } else if (accessor == nullptr) {
            use.need = Need::named;
        } else if (accessor->need != Need::skin) {
            use.need = accessor->need;
        } else if (accessor->attribute != nullptr) {
            use.need = Need::skin;
            use.key += std::string("/@") + accessor->attribute;
        } else if (index == 0 && next < code.size() && code[next] == ',' &&
                   code[source_skip_space(code, next + 1)] == '"') {
            // string_value(node, "attribute") and its kin: the attribute is the next literal; the
            // int_value that ends with a default is a probe.
            std::size_t attribute_end = 0;
            const std::string attribute = source_literal_at(code, source_skip_space(code, next + 1), attribute_end);
            const std::size_t closing = source_skip_space(code, attribute_end);
            // An int_value with a third argument (no ")" after the attribute) carries a default,
            // so it is a probe and is dropped.
            if (callee == "int_value" && (closing >= code.size() || code[closing] != ')'))
                continue;
            use.need = Need::skin;
            use.key += "/@" + attribute;
        }
        uses.push_back(std::move(use));
    }
    return uses;
}

std::vector<KeyUse> scan_sources(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    // Files are sorted so the uses come out in the same order on every run. `where` uses the path
    // relative to the folder, with forward slashes.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && (entry.path().extension() == ".cpp" || entry.path().extension() == ".h"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<KeyUse> uses;
    for (const fs::path& path : files) {
        // Binary mode keeps line feeds as they are, so line numbers match the file.
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (KeyUse& use : scan_source(text, fs::relative(path, folder).generic_string()))
            uses.push_back(std::move(use));
    }
    return uses;
}

KeyStores read_key_stores()
{
    KeyStores stores;
    ravel::wren::XmlAttributesFile language;
    std::string lang = "en";
    // Falls back to "en" when the file does not load or its language attribute is empty.
    if (language.load("Data/language_id.xml") && !language.text("language/@lang").empty())
        lang = language.text("language/@lang");
    stores.texts = gamedata::read_skin_file("Data/" + lang + ".xml");
    // emplace keeps the first value for a key, so an earlier file in this list wins over a later
    // one.
    for (const std::string& file : {"Data/skin_" + lang + ".xml", std::string("Data/common_skin.xml"),
                                    std::string("Data/properties.xml"), "Data/properties_" + lang + ".xml"})
        for (auto& [key, value] : gamedata::read_skin_file(file))
            stores.skin.emplace(key, value);
    std::vector<std::string> ignored;
    // Errors reported by manifest_records go into `ignored` and are not used.
    for (const gamedata::Record& record : gamedata::manifest_records(ignored))
        stores.resources.insert(record.id);
    return stores;
}

namespace {

template <typename Keys>
bool store_has_key_starting(const Keys& keys, const std::string& head)
{
    // Keys that start with `head` sort together at or just after it, so the first key not below
    // `head` is enough. With head "menu/a" and keys "menu/", "menu/ab", "menu/b", lower_bound
    // finds "menu/ab".
    const auto it = keys.lower_bound(head);
    if (it == keys.end())
        return false;
    // Works for a set of keys and for a map, whose iterator holds the key in `first`.
    if constexpr (std::is_same_v<Keys, std::set<std::string>>)
        return it->rfind(head, 0) == 0;
    else
        return it->first.rfind(head, 0) == 0;
}

} // namespace

std::vector<std::string> check_uses(const std::vector<KeyUse>& uses, const KeyStores& stores)
{
    std::vector<std::string> problems;
    auto missing = [&](const KeyUse& use, const std::string& what) { problems.push_back(use.where + ": " + what); };
    for (const KeyUse& use : uses) {
        const std::string& key = use.key;
        switch (use.need) {
        case Need::text:
            if (stores.texts.count(key) == 0)
                missing(use, "no text " + key);
            break;
        // A dialog root needs "<key>/@type" in the skin, then falls through to also need the title
        // and text of a texts root.
        case Need::dialog_root:
            if (stores.skin.count(key + "/@type") == 0)
                missing(use, "no dialog type " + key + "/@type in the skin");
            [[fallthrough]];
        case Need::texts_root:
            for (const char* part : {"/@title", "/@text"})
                if (stores.texts.count(key + part) == 0)
                    missing(use, "no text " + key + part);
            break;
        case Need::skin:
            if (stores.skin.count(key) == 0)
                missing(use, "no skin value " + key);
            break;
        case Need::text_head:
            if (!store_has_key_starting(stores.texts, key))
                missing(use, "no text starts with " + key);
            break;
        case Need::head:
            if (!store_has_key_starting(stores.texts, key) && !store_has_key_starting(stores.skin, key) &&
                !store_has_key_starting(stores.resources, key))
                missing(use, "no text, skin value or resource starts with " + key);
            break;
        case Need::named:
            // Passes when the key is in a store exactly, or when some key lies beneath it as
            // "<key>/...". The "/" keeps "menu/a" from matching "menu/ab".
            if (stores.texts.count(key) == 0 && stores.skin.count(key) == 0 && stores.resources.count(key) == 0 &&
                !store_has_key_starting(stores.texts, key + "/") && !store_has_key_starting(stores.skin, key + "/") &&
                !store_has_key_starting(stores.resources, key + "/"))
                missing(use, "names nothing in the texts, the skin or the resources: " + key);
            break;
        }
    }
    return problems;
}

} // namespace testsupport::sourcekeys
