// An XML attribute file seen as the logic's attribute source, so that the catalogue and
// the level description read the same files the adapter reads.
#pragma once

#include <string>

#include "logic/obj_data.h"
#include "wren/xml_attributes_file.h"

namespace ravel::gloam::core {

class XmlAttributeSource : public logic::AttributeSource {
public:
    XmlAttributeSource() = default;

    // See wren::XmlAttributesFile::load.
    bool load(const std::string& path) { return file_.load(path); }

    bool has(const std::string& path) const override { return file_.has(path); }
    std::string text(const std::string& path) const override { return file_.text(path); }

    const wren::XmlAttributesFile& file() const { return file_; }

private:
    wren::XmlAttributesFile file_;
};

// Makes the level description reader of the logic open its files as XML attribute files, and
// its marking reader read them through the pack layer (the folder or the game's archive), the
// level editor's copy under the user's data folder first (core/editor_copies.h).
// The application calls it once at start-up, before the first game is made.
void install_level_description_opener();

} // namespace ravel::gloam::core
