// The skin: typed access, by path, to the look of the user interface. A node is addressed by a
// path ("menu/main"), its attribute by the node, "/@" and the name ("menu/main/@position").
//
// A skin holds the attributes and element texts of its skin XML file, the texts of the language
// file, the framework's images and fonts by resource id, image files by path with a cache (safe to
// use from the level-loading thread) and animation tables of images.
//
// Every value read from a node is live-editable: the reader first asks the node's property (in the
// language manager for the main skin, the common manager for the common skin,
// wren/property_manager.h); only when there is none does it read the skin XML, and it then
// registers what it read as that property. Registering does not mark a property file for
// rewriting: only an edit does.
//
// Numbers of a node: "dimensions", "position" and "offset" are exactly two integers in the XML
// ("100;200"), else (0, 0); "color" is three or four (red, green, blue, alpha 255 unless given),
// else opaque black. A property text is read more leniently (the first two of at least two, the
// first three or four of at least three).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/shared_ptr.hpp>

#include "framework/graphics/color.h"
#include "framework/graphics/image.h"
#include "wren/property_values.h"

namespace Wren {
class Font;
class MemoryImage;
class ResourceManager;
} // namespace Wren

namespace ravel::wren {

class AnimationData;

using SkinImagePtr = boost::shared_ptr<Wren::MemoryImage>;

class Skin {
public:
    // A skin of the files given (an empty path reads nothing). The main skin (common false) reads the
    // resource manifest and its language variant ("resources_en.xml") into the resource manager;
    // the common skin reads no manifest and no language file.
    Skin(Wren::ResourceManager* resources, bool common, const std::string& skin_file, const std::string& language,
         const std::string& language_file, const std::string& manifest_file);
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;
    ~Skin();

    bool common() const { return common_; }

    // Resources by id, as far as the resource manager has them loaded (it owns them). The raising
    // forms raise ravel::Exception "Image resource not found: <id>" / "Font resource not found: <id>".
    Wren::MemoryImage* image(const std::string& id) const;
    Wren::Font* font(const std::string& id) const;
    Wren::MemoryImage* find_image(const std::string& id) const;
    Wren::Font* find_font(const std::string& id) const;
    // Loads the group unless loaded; a failure is logged and raised with the manager's error text.
    void load_resources(const std::string& group);

    // The language file's text of the id, or the id itself widened.
    std::wstring text(const std::string& id) const;
    // The text with every placeholder replaced (ascending order; the search goes on after each
    // replacement); the widened id, unreplaced, when there is no text.
    std::wstring text_with(const std::string& id, const std::map<std::wstring, std::wstring>& placeholders) const;
    bool text_exist(const std::string& id) const { return texts_.count(id) != 0; }
    bool has_text(const std::string& id) const { return text_exist(id); }

    Size dimensions(const std::string& node);
    Point position(const std::string& node);
    Point offset(const std::string& node);
    Wren::Color color(const std::string& node);
    // The attribute as a float, or the default when it is missing or not a float; without a
    // default such an attribute raises report_cast_error. A property that is not a float raises too.
    float number(const std::string& node, const std::string& attribute, bool has_default, float def);
    float float_value(const std::string& node, const std::string& attribute)
    {
        return number(node, attribute, false, 0.0f);
    }
    // number() truncated toward zero.
    int int_value(const std::string& node, const std::string& attribute);
    int int_value(const std::string& node, const std::string& attribute, int def);
    // True when the text equals "true" without regard to case.
    bool bool_value(const std::string& node, const std::string& attribute);
    std::string string_value(const std::string& node, const std::string& attribute);
    // The skin XML's attribute alone (no property); empty when missing.
    std::string attribute_text(const std::string& node, const std::string& attribute) const;
    // The skin data folder followed by the node's "path", placeholders replaced.
    std::string path_with(const std::string& node, const std::map<std::string, std::string>& placeholders);
    std::string path(const std::string& node) { return path_with(node, {}); }
    // The font named by the node's "id"; none for an empty id; a missing font raises.
    Wren::Font* font_by_path(const std::string& node);
    // Whether a value exists at "node/@attribute" (property or skin XML; what the XML has is
    // registered). A key without "@" raises "Invalid path at attempt to check up existence of attribute".
    bool value_exist(const std::string& key);
    bool attribute_exist(const std::string& node, const std::string& attribute)
    {
        return value_exist(node + "/@" + attribute);
    }

    // The image of the file (its language version first), none when it does not load. Kept in the
    // cache (a missing image too); with `no_cache` a new image of the caller's own, the cache
    // neither read nor filled. Safe from any thread.
    SkinImagePtr image_by_path(const std::string& path, bool no_cache);
    SkinImagePtr node_image_with(const std::string& node, const std::map<std::string, std::string>& placeholders,
                                 bool no_cache);
    SkinImagePtr node_image(const std::string& node, bool no_cache) { return node_image_with(node, {}, no_cache); }
    // The frame table of the image: its cel grid for an image without a file path (never cached);
    // else the checked "_anim.dat" beside the image file, or the cel grid when that is missing or
    // fails its checks; cached by image path unless `no_cache`. None for no image.
    boost::shared_ptr<AnimationData> animation(const SkinImagePtr& image, bool no_cache);
    boost::shared_ptr<AnimationData> animation(const Wren::Image& image, bool no_cache);
    void clear_image_cache();

    // The skin XML's map, key -> text (for tools and tests).
    const std::map<std::string, std::wstring>& attributes() const { return attributes_; }

private:
    // The property's text in the node's set (taken over from the other manager first), or none.
    std::optional<std::string> property_text(const std::string& node, const std::string& attribute);
    void register_value(const std::string& node, const std::string& attribute, const std::string& text);
    SkinImagePtr load_image(const std::string& path, bool no_cache);

    bool common_;
    std::map<std::string, std::wstring> attributes_;
    std::map<std::string, std::wstring> texts_;
    std::string language_;
    Wren::ResourceManager* resources_;
    std::mutex image_lock_;
    std::map<std::string, SkinImagePtr> image_cache_;
    std::map<std::string, boost::shared_ptr<AnimationData>> animation_cache_;
};

// Raises ravel::Exception "Attempt to read incorrect value of parameter '<attribute>' on a path
// '<node>'".
[[noreturn]] void report_cast_error(const std::string& node, const std::string& attribute);

// Reads an XML file into a map: attributes under "<section>/<tag>/@<name>" (a top-level element's
// key starts with "/"), element texts under the path of their element. False when it cannot be
// opened.
bool read_skin_xml(const std::string& path, std::map<std::string, std::wstring>& out);

// The global skins (see wren/skin_settings.h for their files). Creating replaces the old skin.
void create_skin(Wren::ResourceManager* resources);
void create_common_skin(Wren::ResourceManager* resources);
// Deletes the main skin; the common skin lives until program exit.
void destroy_skins();
Skin* skin();
Skin* common_skin();

} // namespace ravel::wren
