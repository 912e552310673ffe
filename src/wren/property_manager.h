// The adapter's property managers: property sets kept in XML property files, a common manager
// and a language (variant) manager, and the move of a property from one to the other.
//
// The file: the line <?xml version="1.0" encoding="windows-1251"?> and an empty line, then one
// element tree per top-level node of the set tree, each followed by an empty line; every line ends
// in CR LF. The set tree places every set with at least one property by its name split at each
// "/"; siblings are in byte order of their names; a node carrying a set writes its properties as
// attributes, one a line, in the set's order:
//
//   <menu>
//     <main
//       position="10; 20"
//     >
//       <ok
//         position="5; 6"
//         dimensions="50; 50"
//       />
//     </main>
//   </menu>
//
// Elements are named by the whole piece of the set name, so "item.3" and "x.y" come back as the
// same sets. Reading numbers the elements whose path ends in "." per path, in document order
// ("a/item." gives a/item.1, a/item.2, ...); an element name holding "/" (the reader lets it
// through) is one piece per part, each numbered the same way, so that a save writes the same sets. A piece or property name that cannot be an XML name
// (blanks, quotes, "<", ">", "=", "&", "/") is left out of the file. Values are written with
// '&', '<', '>' and both quotes as entities, and read byte for byte (wren/xml_file_text.h).
//
// A manager's own file is rewritten only after an edit (a property's value set, or mark_edited);
// reading values and adding their defaults does not count, so changes made to the skin files
// still show after the first run. The save is durable (base/save_file.h); the previous file is
// kept as "<file>.bak" once the new one is complete.
#pragma once

#include <memory>
#include <string>

#include "base/properties.h"

namespace ravel::wren {

class WrenPropertyManager : public ravel::properties::PropertyManager {
public:
    WrenPropertyManager();
    // Saves the file when a property was edited.
    ~WrenPropertyManager() override;

    // Loads `file` when it can be read, else `installed_file` (the data folder's copy, which may
    // be read-only); the manager's file is `file` either way, so saves go there.
    bool load_with_fallback(const std::string& file, const std::string& installed_file);

    // A property's value was set since the last load or write.
    bool edited() const { return edited_; }
    // Structural edits (sets or properties removed in the editor) count too.
    void mark_edited() { edited_ = true; }

    // The file's bytes as they would be written now.
    std::string text() const;
    // Writes the file now, keeping the previous one as ".bak"; false on failure.
    bool write(const std::string& file_name);

protected:
    bool load_file(const std::string& file_name) override;
    // Writes only when edited; without an edit the file stays as it is and the answer is true.
    bool save_file(const std::string& file_name) override;

private:
    class EditListener;
    std::unique_ptr<EditListener> listener_;
    std::string installed_file_;
    bool edited_ = false;
};

// The common manager and the language manager; a default manager without a file answers while
// none is installed. select_property_manager(true) is the common one.
WrenPropertyManager& property_manager();
WrenPropertyManager& variant_property_manager();
WrenPropertyManager& select_property_manager(bool common);
// Installs a manager (not owned); null restores the default.
void set_property_manager(WrenPropertyManager* manager);
void set_variant_property_manager(WrenPropertyManager* manager);

// Moves the property of the set from the manager that `common` does not select into the one it
// selects (removing a set left empty there); the target keeps a property it already has.
void take_over_property(const std::string& set_name, const std::string& property_name, bool common);

} // namespace ravel::wren
