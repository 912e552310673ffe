/*
 * Builds the object catalogue. read_all reads the scalings, then each XML file's obj0, obj1, ...
 * elements into the object, presentation and shadow maps of the shared Data, and then the editor's
 * masks. Presentations are keyed by file name, so objects naming the same file share one entry.
 * Pictures come from the picture source by folder and name, except that a mask's picture replaces
 * its presentation's. Contours are built from presentation pictures and kept per name. Masks are
 * written back when the reader is destroyed with debug/@cheating on.
 */
#include "core/objs_data_reader.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>

#include "base/exception.h"
#include "base/file.h"
#include "base/io_file_stream.h"
#include "base/io_refs.h"
#include "base/log.h"
#include "base/saturating.h"
#include "base/save_file.h"
#include "core/editor_copies.h"
#include "core/mask_data.h"
#include "core/xml_attribute_source.h"
#include "framework/graphics/memory_image.h"
#include "framework/sound/sound_files.h"
#include "logic/config.h"
#include "logic/level_desc.h"
#include "wren/config_attribute.h"

namespace ravel::gloam::core {

namespace {

ravel::LogChannel log_catalogue("Core.ObjsDataReader", ravel::log_kind_info, 0);

const char* const kMasksFile = "data/logic/objects/mask_data.dat";
constexpr int kStreamMask = 13;
// 256 MiB is the largest masks file that is read.
constexpr std::size_t kMaxMasksFile = 256u << 20;

bool to_bool(const logic::AttributeSource& file, const std::string& path)
{
    return static_cast<bool>(wren::ConfigAttribute(file.text(path)));
}

std::uint32_t to_uint(const logic::AttributeSource& file, const std::string& path)
{
    return static_cast<unsigned int>(wren::ConfigAttribute(file.text(path)));
}

std::string kind_name(std::int32_t kind)
{
    switch (kind) {
    case logic::ObjData::static_kind: return "static";
    case logic::ObjData::dynamic_kind: return "dynamic";
    case logic::ObjData::animated_kind: return "animated";
    case logic::ObjData::compound_kind: return "compound";
    default: return "unknown";
    }
}

} // namespace

// A wrapper over logic::parse_point; the Vector2f form turns the whole-number result into floats.
void parse_point(const std::string& text, std::int32_t& x, std::int32_t& y) { logic::parse_point(text, x, y); }

logic::Vector2f parse_point(const std::string& text)
{
    std::int32_t x = 0, y = 0;
    parse_point(text, x, y);
    return logic::Vector2f(static_cast<float>(x), static_cast<float>(y));
}

ObjsDataReader::ObjsDataReader(PictureSource* pictures) : data_(new Data), pictures_(pictures), masks_file_(kMasksFile)
{}

// Errors are logged rather than thrown, because an exception leaving a destructor ends the
// program.
ObjsDataReader::~ObjsDataReader()
{
    if (!logic::config::get_bool("debug/@cheating", false))
        return;
    try {
        save_masks();
    } catch (const std::exception& e) {
        ravel::log_error << "Could not save the masks: " << masks_file_ << ": " << e.what() << std::endl;
    }
}

std::string ObjsDataReader::objects_folder()
{
    return logic::config::get_string("data/@objects_folder", "data\\Logic\\Objects");
}

std::string ObjsDataReader::objects_images_folder()
{
    return logic::config::get_string("data/@objects_images_folder", "data\\Gui\\Objects");
}

template <class Kind>
boost::shared_ptr<Kind> ObjsDataReader::description_for(const std::string& name)
{
    // operator[] inserts an empty slot for a new name, and the slot is filled at once below.
    boost::shared_ptr<logic::ObjData>& slot = data_->objs[name];
    if (!slot) {
        boost::shared_ptr<Kind> made(new Kind);
        made->name = name;
        slot = made;
        return made;
    }
    // A default-made Kind is built only to learn which kind value that type carries. Example:
    // "lamp" read from Static.xml and then from Animated.xml throws "Object lamp is already
    // described as static, not as animated".
    const Kind probe;
    if (slot->kind != probe.kind) {
        const std::string message = "Object " + name + " is already described as " + kind_name(slot->kind) +
                                    ", not as " + kind_name(probe.kind);
        ravel::throw_runtime_error(ravel::ThrowSite{".\\Core\\ObjsDataReader", __LINE__,
                                                    "ravel::gloam::core::ObjsDataReader::description_for"},
                                   message.c_str());
    }
    // A name read again as the same kind returns the existing description, whose fields the caller
    // then overwrites.
    return boost::static_pointer_cast<Kind>(slot);
}

// False when the name attribute is absent or empty; read_file's loop stops at the first such
// element.
bool ObjsDataReader::read_common(const logic::AttributeSource& file, const std::string& path, std::string& name)
{
    const std::string key = path + "/name/@value";
    if (!file.has(key))
        return false;
    name = file.text(key);
    return !name.empty();
}

namespace {

void fill_common(logic::ObjData& obj, const logic::AttributeSource& file, const std::string& path,
                 const std::string& name)
{
    obj.name = name;
    // When an attribute is absent, group defaults to "Others", and item and randomable to false.
    obj.group = file.has(path + "/group/@value") ? file.text(path + "/group/@value") : std::string("Others");
    obj.item = file.has(path + "/item/@value") && to_bool(file, path + "/item/@value");
    obj.randomable = file.has(path + "/randomable/@value") && to_bool(file, path + "/randomable/@value");
}

} // namespace

std::string ObjsDataReader::read_static_obj(const logic::AttributeSource& file, const std::string& path)
{
    std::string name;
    if (!read_common(file, path, name))
        return std::string();
    // Throws when the name already belongs to another kind.
    boost::shared_ptr<logic::StaticObjData> obj = description_for<logic::StaticObjData>(name);
    fill_common(*obj, file, path, name);
    obj->presentation = file.text(path + "/presentation/@file_name");
    read_presentation(file, path + "/presentation");
    return name;
}

std::string ObjsDataReader::read_dynamic_obj(const logic::AttributeSource& file, const std::string& path)
{
    std::string name;
    if (!read_common(file, path, name))
        return std::string();
    boost::shared_ptr<logic::DynamicObjData> obj = description_for<logic::DynamicObjData>(name);
    fill_common(*obj, file, path, name);
    obj->change_state_sound = file.text(path + "/@change_state_sound");
    return name;
}

std::string ObjsDataReader::read_animated_obj(const logic::AttributeSource& file, const std::string& path)
{
    std::string name;
    if (!read_common(file, path, name))
        return std::string();
    boost::shared_ptr<logic::AnimatedObjData> obj = description_for<logic::AnimatedObjData>(name);
    fill_common(*obj, file, path, name);
    // States are loaded first, because their count drives the loop. Each state has a presentation
    // and may have an animation, and both are read as presentations.
    obj->load_states(file, path + "/AnimatedObj");
    for (std::size_t j = 0; j < obj->states.states.size(); ++j) {
        const std::string state = path + "/AnimatedObj/state" + std::to_string(j);
        read_presentation(file, state + "/presentation");
        if (file.has(state + "/animation/@file_name"))
            read_presentation(file, state + "/animation");
    }
    return name;
}

std::string ObjsDataReader::read_compound_obj(const logic::AttributeSource& file, const std::string& path)
{
    std::string name;
    if (!read_common(file, path, name))
        return std::string();
    boost::shared_ptr<logic::CompoundObjData> obj = description_for<logic::CompoundObjData>(name);
    fill_common(*obj, file, path, name);
    obj->presentation = file.text(path + "/CompoundObj/presentation/@file_name");
    read_presentation(file, path + "/CompoundObj/presentation");
    // Parts are rebuilt from scratch. The loop stops at the first stateN missing either the item
    // name or the presentation file, so later states after a gap are not read.
    obj->parts.clear();
    for (int j = 0;; ++j) {
        const std::string state = path + "/CompoundObj/state" + std::to_string(j);
        if (!file.has(state + "/@item_obj_name") || !file.has(state + "/presentation/@file_name"))
            break;
        logic::CompoundPart part;
        part.item_obj_name = file.text(state + "/@item_obj_name");
        part.presentation = file.text(state + "/presentation/@file_name");
        obj->parts.push_back(part);
        read_presentation(file, state + "/presentation");
    }
    return name;
}

std::string ObjsDataReader::reread_dynamic_presentation(const std::string& name, const logic::AttributeSource& file,
                                                        const std::string& path)
{
    const boost::shared_ptr<logic::PresentationData> presentation = read_presentation(file, path);
    const auto it = data_->objs.find(name);
    // The presentation is read for any object. Its file joins the state presentations only when
    // the name is a known dynamic object.
    if (it != data_->objs.end() && it->second && it->second->kind == logic::ObjData::dynamic_kind)
        boost::static_pointer_cast<logic::DynamicObjData>(it->second)->add_state_presentation(presentation->file_name);
    return presentation->file_name;
}

boost::shared_ptr<logic::PresentationData> ObjsDataReader::read_presentation(const logic::AttributeSource& file,
                                                                             const std::string& path)
{
    const std::string key = file.text(path + "/@file_name");
    // Keyed by file name, so objects naming the same file share and overwrite one entry, and the
    // last read wins. Values read only when present (rows, additive, play time, light source,
    // lighting centre) keep an earlier read's values when absent.
    boost::shared_ptr<logic::PresentationData>& slot = data_->presentations[key];
    if (!slot)
        slot.reset(new logic::PresentationData);
    logic::PresentationData& p = *slot;
    p.file_name = key;
    p.title_key = file.text(path + "/@title_key");
    // takeable defaults to true when the attribute is absent, and take_by_box to false.
    p.takeable = !file.has(path + "/@takeable") || to_bool(file, path + "/@takeable");
    p.take_by_box = file.has(path + "/@take_by_box") && to_bool(file, path + "/@take_by_box");
    p.junction_point = parse_point(file.text(path + "/@junction_point"));
    // Scalings must be read before the files, since they are applied here: a junction point of
    // (10, 20) with factor 0.5 becomes (5, 10).
    const auto scaling = scalings_.find(key);
    if (scaling != scalings_.end()) {
        p.junction_point.x *= scaling->second;
        p.junction_point.y *= scaling->second;
    }
    if (file.has(path + "/@num_rows"))
        p.num_rows = static_cast<std::int32_t>(to_uint(file, path + "/@num_rows"));
    if (file.has(path + "/@additive"))
        p.additive = to_bool(file, path + "/@additive");
    if (file.has(path + "/@play_time"))
        p.play_time = to_bool(file, path + "/@play_time") ? 1.0f : 0.0f;

    const std::string light = path + "/light_source";
    // A light source is made only when at least one of these five attributes exists.
    if (file.has(light + "/@fire_presentation") || file.has(light + "/@fire_point") ||
        file.has(light + "/@lighting_image") || file.has(light + "/@turn_on_obj_key") ||
        file.has(light + "/@turn_off_available")) {
        boost::shared_ptr<logic::PresentationData::LightSource> source(new logic::PresentationData::LightSource);
        source->fire_presentation = file.text(light + "/@fire_presentation");
        source->fire_point = parse_point(file.text(light + "/@fire_point"));
        if (file.has(light + "/@lighting_image"))
            source->lighting_image = file.text(light + "/@lighting_image");
        if (file.has(light + "/@turn_on_obj_key"))
            source->turn_on_obj_key = file.text(light + "/@turn_on_obj_key");
        source->turn_off_available =
            file.has(light + "/@turn_off_available") && to_bool(file, light + "/@turn_off_available");
        p.light_source = source;
    }
    if (file.has(path + "/@lighting_center"))
        p.lighting_center = parse_point(file.text(path + "/@lighting_center"));
    // Keys are cleared and read again as key0, key1, ... up to the first missing index, so a
    // reread does not append duplicates.
    p.keys.clear();
    for (int k = 0;; ++k) {
        const std::string key_path = path + "/@key" + std::to_string(k);
        if (!file.has(key_path))
            break;
        p.keys.add(file.text(key_path));
    }
    return slot;
}

bool ObjsDataReader::read_shadow(const logic::AttributeSource& file, const std::string& path)
{
    // False for a missing file name, which also ends the shadows file's loop.
    if (!file.has(path + "/@file_name"))
        return false;
    const std::string key = file.text(path + "/@file_name");
    boost::shared_ptr<logic::ShadowData>& slot = data_->shadows[key];
    if (!slot)
        slot.reset(new logic::ShadowData);
    slot->file_name = key;
    slot->junction_point = parse_point(file.text(path + "/@junction_point"));
    if (file.has(path + "/@num_rows"))
        slot->num_rows = static_cast<std::int32_t>(to_uint(file, path + "/@num_rows"));
    return true;
}

template <class Reader>
void ObjsDataReader::read_file(const std::string& path, Reader read_element)
{
    XmlAttributeSource file;
    // A file that cannot be loaded throws, so each of the four files must exist.
    if (!file.load(path)) {
        const std::string message = "Cannot open" + path;
        ravel::throw_runtime_error(
            ravel::ThrowSite{".\\Core\\ObjsDataReader", __LINE__, "ravel::gloam::core::ObjsDataReader::read_all"},
            message.c_str());
    }
    // Elements are read in order obj0, obj1, ... until the reader returns false, so nothing after
    // a gap or a nameless element is read.
    for (int i = 0;; ++i) {
        if (!read_element(file, "obj" + std::to_string(i)))
            break;
    }
}

void ObjsDataReader::read_scalings()
{
    // Cleared first, so a missing file leaves no presentation scaled.
    scalings_.clear();
    const std::string path = objects_folder() + "/scalings.dat";
    if (!ravel::file_exists(path.c_str()))
        return;
    ravel::io::IFStream in(path, 1, kStreamMask);
    std::uint8_t version = 0;
    in.read_u8(version);
    std::uint32_t count = 0;
    // Each record is a name and a float factor; a repeated name keeps the last factor.
    in.read_count(count, 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        float factor = 0.0f;
        in.read_string(name);
        in.read_float(factor);
        scalings_[name] = factor;
    }
}

void ObjsDataReader::read_all(bool with_masks)
{
    // Contours are dropped because the presentation pictures they came from may change with this
    // read.
    contours_.clear();
    read_scalings();
    const std::string objects = objects_folder();
    read_file(objects + "/Static.xml",
              [this](const logic::AttributeSource& f, const std::string& p) { return !read_static_obj(f, p).empty(); });
    read_file(objects + "/Animated.xml", [this](const logic::AttributeSource& f, const std::string& p) {
        return !read_animated_obj(f, p).empty();
    });
    read_file(objects + "/Compound.xml", [this](const logic::AttributeSource& f, const std::string& p) {
        return !read_compound_obj(f, p).empty();
    });
    read_file(objects_images_folder() + "/shadows/shadows.xml",
              [this](const logic::AttributeSource& f, const std::string& p) { return read_shadow(f, p); });
    // Masks come last, because attaching registers an object and a presentation under each mask's
    // name over what the XML files put there.
    if (with_masks)
        load_masks();
}

// Without a picture source every picture is empty.
ImagePtr ObjsDataReader::picture(const std::string& path, bool no_cache)
{
    return pictures_ ? pictures_->image_by_path(path, no_cache) : ImagePtr();
}

ImagePtr ObjsDataReader::presentation_image(const std::string& name, bool no_cache)
{
    // A mask's picture takes precedence over any file of the same name.
    const auto it = masks_.find(name);
    if (it != masks_.end())
        return it->second->image;
    return picture(objects_images_folder() + "/" + name, no_cache);
}

ImagePtr ObjsDataReader::shadow_image(const std::string& name, bool no_cache)
{
    return picture(objects_images_folder() + "/shadows/" + name, no_cache);
}

ImagePtr ObjsDataReader::load_representation(const std::string& name, std::int32_t kind, bool no_cache)
{
    // Icons and parts are plain files in their own subfolders, and a contour is computed; any
    // other kind gives nothing.
    if (kind == representation_icon || kind == representation_part) {
        const char* folder = kind == representation_icon ? "Representations/Icons/" : "Representations/Parts/";
        return picture(objects_images_folder() + "/" + folder + name, no_cache);
    }
    if (kind != representation_contour)
        return ImagePtr();
    // A kept contour is returned even when no_cache is set; no_cache only stops a new one from
    // being kept.
    const auto cached = contours_.find(name);
    if (cached != contours_.end())
        return cached->second;
    // The source goes through presentation_image, so a mask's contour uses the mask's picture as
    // it is when the contour is built.
    const ImagePtr source = presentation_image(name, false);
    if (!source)
        return ImagePtr();
    // Example: "255; 128; 0" gives red 255, green 128 and blue 0; numbers missing after the last
    // ";" stay 0.
    std::int32_t red = 0, green = 0, blue = 0;
    {
        // "r; g; b": each number as atoi reads it, the next one after the following ";".
        const std::string text = logic::config::get_string("game/@contour_color", "0; 0; 0");
        const char* p = text.c_str();
        red = saturating_atoi(p);
        const char* s = std::strchr(p, ';');
        if (s) {
            green = saturating_atoi(s + 1);
            s = std::strchr(s + 1, ';');
            if (s)
                blue = saturating_atoi(s + 1);
        }
    }
    const int width = logic::config::get_int("game/@contour_width", 4);
    // A negative width becomes 0, which leaves the halo empty. Threshold 0 makes pixels with alpha
    // of at least 100 the shape.
    const ImagePtr contour = create_contour(source.get(), 0, Wren::Color(red, green, blue),
                                            static_cast<std::uint32_t>(width < 0 ? 0 : width));
    if (contour && !no_cache)
        contours_[name] = contour;
    return contour;
}

// Masks.

boost::shared_ptr<MaskData> ObjsDataReader::mask(const std::string& name) const
{
    const auto it = masks_.find(name);
    return it == masks_.end() ? boost::shared_ptr<MaskData>() : it->second;
}

void ObjsDataReader::add_mask(const boost::shared_ptr<MaskData>& mask)
{
    // A null mask is ignored. Otherwise the mask is keyed by its own name, replacing any mask
    // there, and is not attached here.
    if (mask)
        masks_[mask->name] = mask;
}

void ObjsDataReader::remove_mask(const std::string& name) { masks_.erase(name); }

std::string ObjsDataReader::make_mask_name(const std::string& text) const
{
    // Gives the first name of the form mask_<text>_<n> not used by an object or a presentation.
    // Example: with "mask_door_0" taken, "door" gives "mask_door_1".
    for (unsigned n = 0;; ++n) {
        const std::string name = "mask_" + text + "_" + std::to_string(n);
        if (!data_->objs.count(name) && !data_->presentations.count(name))
            return name;
    }
}

void ObjsDataReader::trim_masks()
{
    // Each trim rebuilds that mask's picture and moves its presentation's junction point.
    for (auto& entry : masks_)
        entry.second->trim();
}

void ObjsDataReader::expand_masks()
{
    for (auto& entry : masks_)
        entry.second->expand();
}

void ObjsDataReader::load_masks()
{
    // Read whole through the pack layer, so that the game's archive may hold the file.
    // The level editor's copy under the user's data folder comes first (a read-only game's masks).
    std::string bytes;
    if (!read_user_copy(masks_file_, bytes, kMaxMasksFile) &&
        !Wren::ReadPakFileBytes(masks_file_, bytes, kMaxMasksFile)) {
        // When neither file can be read, every current mask is dropped.
        masks_.clear();
        return;
    }
    std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
    ravel::io::IStream in(&buffer);
    in.exceptions(kStreamMask);
    in.read_header();
    load_masks(in);
}

void ObjsDataReader::load_masks(ravel::io::IStream& in)
{
    // Records go into a local map first, so a damaged file leaves the current masks untouched.
    std::map<std::string, boost::shared_ptr<MaskData>> read;
    std::uint8_t version = 0;
    in.read_u8(version);
    std::uint32_t count = 0;
    in.read_count(count, 8);
    // Reading stops once the stream is no longer good, and a null record is skipped.
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
        std::string key;
        boost::shared_ptr<MaskData> mask;
        in.read_string(key);
        ravel::io::read_shared_ptr(in, mask);
        if (mask)
            read[key] = mask;
    }
    // Any read failure keeps the masks that were loaded before.
    if (in.failed())
        return;
    masks_.clear();
    for (auto& entry : read) {
        // Each mask is keyed by its own name, not by the stored key. Attaching registers it in the
        // catalogue, loads its source and trims it.
        entry.second->attach(this);
        masks_[entry.second->name] = entry.second;
    }
}

void ObjsDataReader::write_masks(ravel::io::OStream& out)
{
    // Every mask is trimmed in place first, which also rebuilds its picture and moves its junction
    // point.
    for (auto& entry : masks_)
        entry.second->trim();
    out.write_u8(0);
    // A count, then key and object pairs in the order load_masks reads them, after a leading
    // version byte.
    out.write_count(masks_.size());
    for (const auto& entry : masks_) {
        out.write_string(entry.first);
        ravel::io::write_shared_ptr(out, entry.second);
    }
}

void ObjsDataReader::save_masks()
{
    // Written whole beside the file and then put in its place: a full disc or a kill leaves the
    // old masks as they were.
    const bool ok = ravel::save_object_file(
        masks_file_, [this](ravel::io::OStream& out) { write_masks(out); }, kStreamMask);
    // A failure throws; the destructor catches and logs it.
    if (!ok) {
        const std::string message = "Could not write: " + masks_file_;
        ravel::throw_runtime_error(
            ravel::ThrowSite{".\\Core\\ObjsDataReader", __LINE__, "ravel::gloam::core::ObjsDataReader::save_masks"},
            message.c_str());
    }
}

} // namespace ravel::gloam::core
