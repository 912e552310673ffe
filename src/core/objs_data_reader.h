// The object catalogue reader: reads the catalogue files (Static.xml, Animated.xml,
// Compound.xml, shadows/shadows.xml, scalings.dat) into the shared catalogue record that the
// logic queries, reads single descriptions and presentations for the level descriptions,
// gives the pictures of presentations, shadows and representations, and keeps the masks.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "core/picture_source.h"
#include "logic/obj_data.h"

namespace ravel::io {
class IStream;
class OStream;
} // namespace ravel::io

namespace ravel::gloam::core {

class MaskData;

class ObjsDataReader {
public:
    using Data = logic::ObjsDataManager::Data;

    // Representation kinds (the image types of by_image levels).
    enum Representation : std::int32_t { representation_contour = 0, representation_icon = 1, representation_part = 2 };

    // Pictures come from `pictures` (not owned; none: every picture is empty).
    explicit ObjsDataReader(PictureSource* pictures = nullptr);
    // Saves the masks when "debug/@cheating" is set; a failed save is logged, not raised.
    ~ObjsDataReader();
    ObjsDataReader(const ObjsDataReader&) = delete;
    ObjsDataReader& operator=(const ObjsDataReader&) = delete;

    const boost::shared_ptr<Data>& data() const { return data_; }
    logic::ObjsDataManager manager() const { return logic::ObjsDataManager(data_); }

    void set_picture_source(PictureSource* pictures) { pictures_ = pictures; }
    PictureSource* picture_source() const { return pictures_; }

    // Empties the contour cache, reads the scalings and the four catalogue files in order,
    // then, with `with_masks`, the masks file. A file that cannot be read raises
    // std::runtime_error "Cannot open" followed by the path.
    void read_all(bool with_masks);

    // Description readers; each gives the description's name, or "" when the element has no
    // "/name/@value". A name held by a description of another kind raises std::runtime_error.
    std::string read_static_obj(const logic::AttributeSource& file, const std::string& path);
    std::string read_dynamic_obj(const logic::AttributeSource& file, const std::string& path);
    std::string read_animated_obj(const logic::AttributeSource& file, const std::string& path);
    std::string read_compound_obj(const logic::AttributeSource& file, const std::string& path);
    // Reads the presentation at the node and appends its file name to the state presentations
    // of the dynamic description `name`; a name without a dynamic description gets nothing
    // appended. Gives the presentation's file name.
    std::string reread_dynamic_presentation(const std::string& name, const logic::AttributeSource& file,
                                            const std::string& path);
    boost::shared_ptr<logic::PresentationData> read_presentation(const logic::AttributeSource& file,
                                                                 const std::string& path);
    // The "obj" i element of shadows.xml; false when it has no "/@file_name".
    bool read_shadow(const logic::AttributeSource& file, const std::string& path);

    // Reads "scalings.dat" of the objects folder (the table is emptied first; a missing file
    // leaves it empty).
    void read_scalings();
    const std::map<std::string, float>& scalings() const { return scalings_; }

    // Pictures.
    ImagePtr presentation_image(const std::string& name, bool no_cache);
    ImagePtr shadow_image(const std::string& name, bool no_cache);
    ImagePtr load_representation(const std::string& name, std::int32_t kind, bool no_cache);

    // Masks.
    boost::shared_ptr<MaskData> mask(const std::string& name) const;
    void add_mask(const boost::shared_ptr<MaskData>& mask);
    void remove_mask(const std::string& name);
    std::string make_mask_name(const std::string& text) const;
    void trim_masks();
    void expand_masks();
    // Reads the masks file (a missing file leaves no masks); a damaged one raises the
    // stream's failure. The level editor's copy of the file under the user's data folder
    // (core/editor_copies.h) is read in its place when there is one.
    void load_masks();
    // The same from an open stream (after its header); nothing changes when the stream fails.
    void load_masks(ravel::io::IStream& in);
    // Writes the masks file; raises the stream's failure when it cannot be written.
    void save_masks();
    // The masks file's body (after the header), every mask trimmed first.
    void write_masks(ravel::io::OStream& out);
    const std::map<std::string, boost::shared_ptr<MaskData>>& masks() const { return masks_; }
    // The masks file, "data/logic/objects/mask_data.dat" unless set otherwise.
    void set_masks_file(const std::string& path) { masks_file_ = path; }
    const std::string& masks_file() const { return masks_file_; }

    // The folders of the catalogue ("data/@objects_folder", "data/@objects_images_folder").
    static std::string objects_folder();
    static std::string objects_images_folder();

private:
    template <class Kind>
    boost::shared_ptr<Kind> description_for(const std::string& name);
    bool read_common(const logic::AttributeSource& file, const std::string& path, std::string& name);
    template <class Reader>
    void read_file(const std::string& path, Reader read_element);
    ImagePtr picture(const std::string& path, bool no_cache);

    boost::shared_ptr<Data> data_;
    std::map<std::string, ImagePtr> contours_;
    std::map<std::string, boost::shared_ptr<MaskData>> masks_;
    std::map<std::string, float> scalings_;
    PictureSource* pictures_ = nullptr;
    std::string masks_file_;
};

// A point value: two decimal integers separated by ";", each read as atoi reads it (a
// missing second number is 0; values beyond the int range are clamped).
logic::Vector2f parse_point(const std::string& text);
// The same as integers.
void parse_point(const std::string& text, std::int32_t& x, std::int32_t& y);

} // namespace ravel::gloam::core
