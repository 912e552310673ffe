/*
 * Reads a skin made of an attribute XML file and a text XML file, each flattened into a key map,
 * plus the resource manifest and its language variant. It also loads images and animations by file
 * through a cache shared by threads. Attribute getters first look for the node's property in the
 * manager selected by common_, after pulling it over from the other manager, and return it as is.
 * Only without a property do they read the XML attribute, fall back to a default, and register
 * that text through the property holder, so later reads find the property. The main and common
 * skins live in two process-wide slots.
 */
#include "wren/skin.h"

#include <cstdio>
#include <cctype>
#include <functional>

#include "base/exception.h"
#include "base/log.h"
#include "base/text_conversion.h"
#include "framework/app/app_base.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/memory_image.h"
#include "framework/resources/resource_manager.h"
#include "framework/text/xml_parser.h"
#include "wren/animation_data.h"
#include "wren/config_attribute.h"
#include "wren/int_list.h"
#include "wren/path_manager.h"
#include "wren/property_holders.h"
#include "wren/property_manager.h"
#include "wren/skin_settings.h"
#include "wren/xml_file_text.h"

namespace ravel::wren {

namespace {

// Every lookup failure below ends here as a ravel::Exception.
[[noreturn]] void raise(const std::string& message) { throw ravel::Exception(message.c_str()); }

// The manifest's language variant: "_<language>" before the file name's extension.
std::string language_variant(const std::string& path, const std::string& language)
{
    const std::size_t name = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    // For example, "data/res.xml" with "en" gives "data/res_en.xml"; a dot only in a folder name,
    // as in "a.b/res", gives "a.b/res_en".
    if (dot == std::string::npos || (name != std::string::npos && dot < name))
        return path + "_" + language;
    return path.substr(0, dot) + "_" + language + path.substr(dot);
}

template <class Text>
Text replace_skin_placeholders(Text text, const std::map<Text, Text>& placeholders)
{
    for (const auto& [from, to] : placeholders) {
        // An empty key would match at every position, so it is skipped.
        if (from.empty())
            continue;
        // The search resumes after the inserted text, so a replacement that contains its own key
        // is not replaced again; for example, "%n" → "%n%n" in "x%n" gives "x%n%n" and stops.
        for (std::size_t at = text.find(from); at != Text::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// A float by the strict rule of configuration values, or none.
std::optional<float> strict_float(const std::string& text)
{
    try {
        // Any exception from the conversion counts as no value.
        return static_cast<float>(ConfigAttribute(text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string float_text(float value)
{
    ConfigAttribute text;
    text = value;
    return text.text();
}

// Two integers: exactly two in the skin XML, the first two of at least two in a property.
std::optional<Point> two_ints(const std::string& text, bool exact)
{
    // Asking for three numbers lets the exact form see a third one and refuse it. So "1; 2; 3"
    // gives no value in the XML, but (1, 2) in a property.
    const std::vector<int> n = read_int_list(text, exact ? 3 : 2);
    if (n.size() < 2 || (exact && n.size() != 2))
        return std::nullopt;
    return Point(n[0], n[1]);
}

bool equals_true(const std::string& text)
{
    // The match is case-insensitive and on the whole text: "TRUE" and "True" count, but "true "
    // and "1" do not.
    if (text.size() != 4)
        return false;
    const char* word = "true";
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return true;
}

std::unique_ptr<Skin>& main_skin_slot()
{
    static std::unique_ptr<Skin> slot;
    return slot;
}

std::unique_ptr<Skin>& common_skin_slot()
{
    static std::unique_ptr<Skin> slot;
    return slot;
}

} // namespace

bool read_skin_xml(const std::string& path, std::map<std::string, std::wstring>& out)
{
    Wren::XMLParser parser;
    // An empty path, or a file that cannot be opened, leaves out untouched and answers false.
    if (path.empty() || !open_xml_file(parser, path))
        return false;
    Wren::XMLElement item;
    while (parser.NextElement(&item)) {
        if (item.mType == Wren::XMLElement::TYPE_START && !item.mAttributes.empty()) {
            // Each attribute of a start element is stored as "<section>/<element>/@<name>", the
            // same key attribute_text builds from a node and an attribute.
            const std::string prefix = ravel::narrow(item.mSection + L"/" + item.mValue + L"/@");
            for (const auto& [name, value] : item.mAttributes)
                out[prefix + ravel::narrow(name)] = value;
        } else if (item.mType == Wren::XMLElement::TYPE_ELEMENT) {
            // An element with text is stored under its section path alone.
            out[ravel::narrow(item.mSection)] = item.mValue;
        }
        // Each round starts from a fresh element, so nothing of the previous one remains.
        item = Wren::XMLElement();
    }
    return true;
}

void report_cast_error(const std::string& node, const std::string& attribute)
{
    raise("Attempt to read incorrect value of parameter '" + attribute + "' on a path '" + node + "'");
}

Skin::Skin(Wren::ResourceManager* resources, bool common, const std::string& skin_file, const std::string& language,
           const std::string& language_file, const std::string& manifest_file)
    : common_(common), language_(language), resources_(resources)
{
    // The common skin reads neither a manifest nor a text file, only its attribute file.
    if (!common && resources_ && !manifest_file.empty()) {
        // A missing file, or a missing language variant, is no error here: its resources are
        // missing when asked for.
        resources_->ParseManifestFile(manifest_file);
        resources_->ParseManifestFile(language_variant(manifest_file, language));
    }
    read_skin_xml(skin_file, attributes_);
    if (!common)
        read_skin_xml(language_file, texts_);
}

Skin::~Skin() = default;

// ---- Resources by id ----

Wren::MemoryImage* Skin::find_image(const std::string& id) const
{
    // find_image and find_font answer null when missing, while image and font raise instead.
    return resources_ ? resources_->GetImage(id).GetImage() : nullptr;
}

Wren::Font* Skin::find_font(const std::string& id) const { return resources_ ? resources_->GetFont(id) : nullptr; }

Wren::MemoryImage* Skin::image(const std::string& id) const
{
    if (Wren::MemoryImage* found = find_image(id))
        return found;
    raise("Image resource not found: " + id);
}

Wren::Font* Skin::font(const std::string& id) const
{
    if (Wren::Font* found = find_font(id))
        return found;
    raise("Font resource not found: " + id);
}

void Skin::load_resources(const std::string& group)
{
    if (!resources_)
        raise("No resource manager to load the group " + group);
    // A group already loaded returns at once; a failed load is logged, then raised with the
    // manager's error text.
    if (resources_->IsGroupLoaded(group))
        return;
    if (resources_->LoadGroup(group))
        return;
    const std::string error = resources_->GetErrorText();
    log_error.entry() << error << '\n';
    raise(error);
}

// ---- Texts ----

std::wstring Skin::text(const std::string& id) const
{
    const auto it = texts_.find(id);
    // A missing text answers its own id, so an untranslated text shows its key.
    return it == texts_.end() ? ravel::widen(id) : it->second;
}

std::wstring Skin::text_with(const std::string& id, const std::map<std::wstring, std::wstring>& placeholders) const
{
    const auto it = texts_.find(id);
    if (it == texts_.end())
        return ravel::widen(id);
    return replace_skin_placeholders(it->second, placeholders);
}

// ---- Attributes of a node ----

std::optional<std::string> Skin::property_text(const std::string& node, const std::string& attribute)
{
    // No set for the node in the selected manager means no property at all.
    WrenPropertyHolder holder(node, common_);
    if (!holder.set())
        return std::nullopt;
    // Moved from the other manager before the lookup, so a property that lives only there is still
    // found here.
    take_over_property(node, attribute, common_);
    const auto property = holder.set()->find_property(attribute);
    if (!property)
        return std::nullopt;
    return property->value();
}

void Skin::register_value(const std::string& node, const std::string& attribute, const std::string& text)
{
    WrenPropertyHolder holder(node, common_);
    // The text goes in as the default of get_value, which is how a value read from the XML reaches
    // the node's property set.
    holder.get_value(attribute, text);
}

std::string Skin::attribute_text(const std::string& node, const std::string& attribute) const
{
    const auto it = attributes_.find(node + "/@" + attribute);
    // A missing attribute reads as an empty string.
    return it == attributes_.end() ? std::string() : ravel::narrow(it->second);
}

namespace {

// The two-int readers share everything but the attribute's name.
template <class Value>
Value read_two_ints(Skin& skin, const std::string& node, const char* attribute,
                    const std::function<std::optional<std::string>()>& property,
                    const std::function<void(const std::string&)>& register_text)
{
    // A property is read leniently and is not registered again. The XML attribute must be exactly
    // two numbers, else the default Point is used, and the text of the point actually returned is
    // registered.
    if (const auto text = property()) {
        const auto p = two_ints(*text, false).value_or(Point());
        return Value(p.x, p.y);
    }
    const auto p = two_ints(skin.attribute_text(node, attribute), true).value_or(Point());
    register_text(point_text(p));
    return Value(p.x, p.y);
}

} // namespace

Size Skin::dimensions(const std::string& node)
{
    return read_two_ints<Size>(
        *this, node, "dimensions", [&] { return property_text(node, "dimensions"); },
        [&](const std::string& text) { register_value(node, "dimensions", text); });
}

Point Skin::position(const std::string& node)
{
    return read_two_ints<Point>(
        *this, node, "position", [&] { return property_text(node, "position"); },
        [&](const std::string& text) { register_value(node, "position", text); });
}

Point Skin::offset(const std::string& node)
{
    return read_two_ints<Point>(
        *this, node, "offset", [&] { return property_text(node, "offset"); },
        [&](const std::string& text) { register_value(node, "offset", text); });
}

Wren::Color Skin::color(const std::string& node)
{
    // A property with fewer than three numbers gives a default Color. The XML attribute needs at
    // least three numbers, alpha defaults to 255, so "1; 2; 3" registers "1; 2; 3; 255".
    if (const auto text = property_text(node, "color"))
        return read_color(*text).value_or(Wren::Color());
    const std::vector<int> n = read_int_list(attribute_text(node, "color"), 5);
    Wren::Color color;
    if (n.size() >= 3)
        color = Wren::Color(n[0], n[1], n[2], n.size() >= 4 ? n[3] : 255);
    register_value(node, "color", color_text(color));
    return color;
}

float Skin::number(const std::string& node, const std::string& attribute, bool has_default, float def)
{
    // A property that is not a strict number is an error even when a default exists; only the XML
    // attribute may fall back to def.
    if (const auto text = property_text(node, attribute)) {
        if (const auto value = strict_float(*text))
            return *value;
        report_cast_error(node, attribute);
    }
    auto value = strict_float(attribute_text(node, attribute));
    if (!value) {
        if (!has_default)
            report_cast_error(node, attribute);
        value = def;
    }
    // The returned value is the one registered, default included.
    register_value(node, attribute, float_text(*value));
    return *value;
}

int Skin::int_value(const std::string& node, const std::string& attribute)
{
    // The cast truncates toward zero, so 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int>(number(node, attribute, false, 0.0f));
}

int Skin::int_value(const std::string& node, const std::string& attribute, int def)
{
    return static_cast<int>(number(node, attribute, true, static_cast<float>(def)));
}

bool Skin::bool_value(const std::string& node, const std::string& attribute)
{
    if (const auto text = property_text(node, attribute))
        return equals_true(*text);
    std::string text = attribute_text(node, attribute);
    // A missing attribute is registered as "false", so the set holds an explicit value.
    if (text.empty())
        text = "false";
    register_value(node, attribute, text);
    return equals_true(text);
}

std::string Skin::string_value(const std::string& node, const std::string& attribute)
{
    if (const auto text = property_text(node, attribute))
        return *text;
    const std::string text = attribute_text(node, attribute);
    // A missing attribute is registered as an empty text.
    register_value(node, attribute, text);
    return text;
}

std::string Skin::path_with(const std::string& node, const std::map<std::string, std::string>& placeholders)
{
    // The node's "path" is joined to skin_data_folder(), and placeholders are replaced in the
    // whole joined text, folder included.
    return replace_skin_placeholders(skin_data_folder() + string_value(node, "path"), placeholders);
}

Wren::Font* Skin::font_by_path(const std::string& node)
{
    const std::string id = string_value(node, "id");
    // An empty or missing id gives no font; an id that names no font raises.
    return id.empty() ? nullptr : font(id);
}

bool Skin::value_exist(const std::string& key)
{
    const std::size_t at = key.rfind('@');
    if (at == std::string::npos)
        raise("Invalid path at attempt to check up existence of attribute");
    // The node ends one character before '@', dropping the '/': "menu/ok/@position" gives node
    // "menu/ok" and attribute "position". A key that starts with '@' has an empty node.
    const std::string node = key.substr(0, at == 0 ? 0 : at - 1);
    const std::string attribute = key.substr(at + 1);
    if (property_text(node, attribute))
        return true;
    const auto it = attributes_.find(key);
    if (it == attributes_.end())
        return false;
    // Found only in the XML, its text is registered, so the property set holds it from now on.
    register_value(node, attribute, ravel::narrow(it->second));
    return true;
}

// ---- Images by file ----

SkinImagePtr Skin::image_by_path(const std::string& path, bool no_cache) { return load_image(path, no_cache); }

SkinImagePtr Skin::node_image_with(const std::string& node, const std::map<std::string, std::string>& placeholders,
                                   bool no_cache)
{
    return image_by_path(path_with(node, placeholders), no_cache);
}

SkinImagePtr Skin::load_image(const std::string& path, bool no_cache)
{
    // A caller that asks for an image of its own (no_cache) gets a new one, never the shared one.
    if (!no_cache) {
        const std::lock_guard<std::mutex> hold(image_lock_);
        // Entries are keyed by the path as given, not by its language version.
        const auto it = image_cache_.find(path);
        if (it != image_cache_.end())
            return it->second;
    }
    // Decoded outside the lock, so the main thread does not wait for the level thread's pictures.
    SkinImagePtr image;
    Wren::WrenAppBase* app = resources_ ? resources_->mApp : nullptr;
    if (app) {
        // The language version of the file is tried first, and the given path only when that fails
        // and differs. Without an app the image is null, and that null is cached like any image.
        const std::string mapped = PathManager::resource_path(path);
        image.reset(app->LoadImageFromFile(mapped, false));
        if (!image && mapped != path)
            image.reset(app->LoadImageFromFile(path, false));
    }
    if (no_cache)
        return image;
    const std::lock_guard<std::mutex> hold(image_lock_);
    // Another thread may have loaded the same file meanwhile: every caller gets one image.
    return image_cache_.emplace(path, image).first->second;
}

boost::shared_ptr<AnimationData> Skin::animation(const SkinImagePtr& image, bool no_cache)
{
    if (!image)
        return boost::shared_ptr<AnimationData>();
    return animation(*image, no_cache);
}

boost::shared_ptr<AnimationData> Skin::animation(const Wren::Image& image, bool no_cache)
{
    const std::string& path = image.GetFilePath();
    // An image without a file path has no cache key, so it gets a new regular animation each time.
    if (path.empty())
        return boost::shared_ptr<AnimationData>(new AnimationRegularData(image));
    if (!no_cache) {
        const std::lock_guard<std::mutex> hold(image_lock_);
        const auto found = animation_cache_.find(path);
        if (found != animation_cache_.end())
            return found->second;
    }
    boost::shared_ptr<AnimationData> data;
    auto optimized = boost::shared_ptr<AnimationOptimizedData>(new AnimationOptimizedData());
    // A stored optimized animation at animation_cache_path is preferred; when it does not load, a
    // regular one is built from the image.
    if (optimized->load(animation_cache_path(path), image))
        data = optimized;
    else
        data.reset(new AnimationRegularData(image));
    if (no_cache)
        return data;
    const std::lock_guard<std::mutex> hold(image_lock_);
    return animation_cache_.emplace(path, data).first->second;
}

void Skin::clear_image_cache()
{
    // Both caches share image_lock_, so clearing waits for any cache lookup or insert in progress.
    const std::lock_guard<std::mutex> hold(image_lock_);
    image_cache_.clear();
    animation_cache_.clear();
}

// ---- The global skins ----

void create_skin(Wren::ResourceManager* resources)
{
    // The new skin is built before the assignment, which then destroys any previous main skin.
    main_skin_slot() =
        std::make_unique<Skin>(resources, false, skin_file(), language(), language_file(), resources_file());
}

void create_common_skin(Wren::ResourceManager* resources)
{
    // The common skin gets no language file and no manifest.
    common_skin_slot() = std::make_unique<Skin>(resources, true, common_skin_file(), language(), "", "");
}

// Only the main skin is destroyed; the common skin stays until create_common_skin replaces it.
void destroy_skins() { main_skin_slot().reset(); }

Skin* skin() { return main_skin_slot().get(); }

Skin* common_skin() { return common_skin_slot().get(); }

} // namespace ravel::wren
