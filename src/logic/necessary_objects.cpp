// The selectors' stream forms, their level-description subtrees and their validation.
#include "logic/necessary_objects.h"

#include "base/factory.h"
#include "base/log.h"
#include "logic/choice_common.h"

namespace ravel::gloam::logic {

namespace {

// Each selector class is registered with a factory under its class name string.
ravel::Factory<NecessaryObjectsKeys, 3> necessary_keys_factory("class ravel::gloam::logic::NecessaryObjectsKeys");
ravel::Factory<NecessaryObjectsImages, 3> necessary_images_factory("class ravel::gloam::logic::NecessaryObjectsImages");
ravel::Factory<NecessaryObjectsDifferences, 3>
    necessary_differences_factory("class ravel::gloam::logic::NecessaryObjectsDifferences");
ravel::Factory<NecessaryObjectsPairs, 3> necessary_pairs_factory("class ravel::gloam::logic::NecessaryObjectsPairs");
ravel::Factory<NecessaryObjectsTitles, 3> necessary_titles_factory("class ravel::gloam::logic::NecessaryObjectsTitles");

// Version byte, empty title, count, empty keys (version byte and count).
constexpr std::size_t kMinGroupBytes = 1 + 4 + 4 + 1 + 4;

// Reads and discards the version byte; every reader here accepts any version.
void skip_version(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
}

// The body shared by images and pairs: byte 0, the mode value, the list.
void write_mode_and_list(ravel::io::OStream& out, std::int32_t mode, const std::vector<std::string>& list)
{
    out.write_u8(0);
    out.write_i32(mode);
    out.write_string_list(list);
}

// Reads in the same order that write_mode_and_list writes.
void read_mode_and_list(ravel::io::IStream& in, std::int32_t& mode, std::vector<std::string>& list)
{
    skip_version(in);
    in.read_i32(mode);
    in.read_string_list(list);
}

// Stops at the first entry that has no non-item description; false then.
template <class Query>
bool validate_list(const std::vector<std::string>& list, const char* message, Query query)
{
    for (const std::string& entry : list) {
        // The query returns the matching objects; an empty result logs the message with the entry.
        // An empty list passes.
        if (query(entry).empty()) {
            choice::log_not_found(message, entry);
            return false;
        }
    }
    return true;
}

// Log prefixes written before the entry that has no match.
const char kTitleNotFound[] = "Не найден объект c item = false и title = ";
const char kPresentationNotFound[] = "Не найден объект c item = false и presentation_name = ";
const char kKeysNotFound[] = "Не найден объект c item = false и keys = ";

} // namespace

// ---------------------------------------------------------------------------------------------
// Base

void NecessaryObjects::save(ravel::io::OStream& out) const
{
    // Each subclass writes this base part first, then its own version byte and body; its load must
    // read in the same order.
    out.write_u8(0);
    out.write_i32(num);
    out.write_i32(output_group);
}

void NecessaryObjects::load(ravel::io::IStream& in)
{
    skip_version(in);
    in.read_i32(num);
    in.read_i32(output_group);
}

void NecessaryObjects::load(const AttributeSource& file, const std::string& node)
{
    // Missing attributes give 0.
    num = choice::attr_int(file, node + "/@num", 0);
    output_group = choice::attr_int(file, node + "/@output_group", 0);
}

// ---------------------------------------------------------------------------------------------
// Titles

void NecessaryObjectsTitles::save(ravel::io::OStream& out) const
{
    NecessaryObjects::save(out);
    out.write_u8(0);
    out.write_string_list(titles);
}

void NecessaryObjectsTitles::load(ravel::io::IStream& in)
{
    NecessaryObjects::load(in);
    // Titles have their own version byte after the base part, followed by the list.
    skip_version(in);
    in.read_string_list(titles);
}

void NecessaryObjectsTitles::load(const AttributeSource& file, const std::string& node)
{
    NecessaryObjects::load(file, node);
    titles.clear();
    titles = choice::indexed_texts(file, node + "/@obj");
}

bool NecessaryObjectsTitles::validate(const ObjsDataManager& catalogue) const
{
    return validate_list(titles, kTitleNotFound,
                         [&](const std::string& title) { return catalogue.objs_with_title(title, false, true); });
}

// ---------------------------------------------------------------------------------------------
// Images

void NecessaryObjectsImages::save(ravel::io::OStream& out) const
{
    NecessaryObjects::save(out);
    // image_type is stored in the mode slot of the shared body.
    write_mode_and_list(out, image_type, presentations);
}

void NecessaryObjectsImages::load(ravel::io::IStream& in)
{
    NecessaryObjects::load(in);
    read_mode_and_list(in, image_type, presentations);
}

void NecessaryObjectsImages::load(const AttributeSource& file, const std::string& node)
{
    NecessaryObjects::load(file, node);
    presentations.clear();
    presentations = choice::indexed_texts(file, node + "/@obj");
}

bool NecessaryObjectsImages::validate(const ObjsDataManager& catalogue) const
{
    return validate_list(presentations, kPresentationNotFound,
                         [&](const std::string& name) { return catalogue.objs_with_presentation(name, false, true); });
}

// ---------------------------------------------------------------------------------------------
// Pairs

void NecessaryObjectsPairs::save(ravel::io::OStream& out) const
{
    NecessaryObjects::save(out);
    // The same body as images, with task_mode in the mode slot.
    write_mode_and_list(out, task_mode, titles);
}

void NecessaryObjectsPairs::load(ravel::io::IStream& in)
{
    NecessaryObjects::load(in);
    read_mode_and_list(in, task_mode, titles);
}

void NecessaryObjectsPairs::load(const AttributeSource& file, const std::string& node)
{
    NecessaryObjects::load(file, node);
    titles.clear();
    titles = choice::indexed_texts(file, node + "/@obj");
}

bool NecessaryObjectsPairs::validate(const ObjsDataManager& catalogue) const
{
    return validate_list(titles, kTitleNotFound,
                         [&](const std::string& title) { return catalogue.objs_with_title(title, false, true); });
}

// ---------------------------------------------------------------------------------------------
// Differences

void NecessaryObjectsDifferences::save(ravel::io::OStream& out) const
{
    NecessaryObjects::save(out);
    // Only a version byte follows the base part.
    out.write_u8(0);
}

void NecessaryObjectsDifferences::load(ravel::io::IStream& in)
{
    NecessaryObjects::load(in);
    skip_version(in);
}

void NecessaryObjectsDifferences::load(const AttributeSource& file, const std::string& node)
{
    NecessaryObjects::load(file, node);
}

// Has nothing to look up, so it always passes.
bool NecessaryObjectsDifferences::validate(const ObjsDataManager&) const { return true; }

// ---------------------------------------------------------------------------------------------
// Keys

void KeyGroup::write(ravel::io::OStream& out) const
{
    out.write_u8(0);
    out.write_string(title);
    out.write_i32(count);
    // After the count, the keys carry their own version byte and string list.
    keys.write(out);
}

void KeyGroup::read(ravel::io::IStream& in)
{
    skip_version(in);
    in.read_string(title);
    in.read_i32(count);
    // Mirrors write: version, title, count, keys.
    keys.read(in);
}

void write_key_groups(ravel::io::OStream& out, const std::vector<KeyGroup>& groups)
{
    // Nothing follows if the count cannot be written; otherwise writing stops after the first
    // group that leaves the stream bad.
    if (!out.write_count(groups.size()))
        return;
    for (const KeyGroup& group : groups) {
        group.write(out);
        if (!out.good())
            break;
    }
}

void read_key_groups(ravel::io::IStream& in, std::vector<KeyGroup>& groups)
{
    // Clears first, so a failed count leaves no groups.
    groups.clear();
    std::uint32_t count = 0;
    // kMinGroupBytes, the size of the smallest group that write produces, is passed as the
    // per-item size for the count.
    if (!in.read_count(count, kMinGroupBytes))
        return;
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
        KeyGroup group;
        group.read(in);
        // A group whose read failed is dropped, so only the complete groups before it are kept.
        if (!in.good())
            break;
        groups.push_back(std::move(group));
    }
}

void NecessaryObjectsKeys::save(ravel::io::OStream& out) const
{
    NecessaryObjects::save(out);
    out.write_u8(0);
    write_key_groups(out, groups);
}

void NecessaryObjectsKeys::load(ravel::io::IStream& in)
{
    NecessaryObjects::load(in);
    // The version byte between the base part and the groups is skipped.
    skip_version(in);
    read_key_groups(in, groups);
}

void NecessaryObjectsKeys::load(const AttributeSource& file, const std::string& node)
{
    NecessaryObjects::load(file, node);
    groups.clear();
    // Groups are read from group0 until the first one without a title. Keys collect in a
    // KeysHolder, so a key named twice is kept once.
    for (std::size_t i = 0;; ++i) {
        const std::string group_node = node + "/group" + std::to_string(i);
        if (!file.has(group_node + "/@title"))
            break;
        KeyGroup group;
        group.title = file.text(group_node + "/@title");
        group.count = choice::attr_int(file, group_node + "/@num", 0);
        for (const std::string& key : choice::indexed_texts(file, group_node + "/@key"))
            group.keys.add(key);
        groups.push_back(std::move(group));
    }
}

bool NecessaryObjectsKeys::validate(const ObjsDataManager& catalogue) const
{
    for (const KeyGroup& group : groups) {
        // Each group needs at least one catalogue object that accepts its keys. The first group
        // with none logs the prefix, dumps its keys on the keys channel and fails validation.
        if (catalogue.accepting(group.keys, false, true).empty()) {
            ravel::log_info.entry() << kKeysNotFound << '\n';
            group.keys.dump();
            return false;
        }
    }
    return true;
}

} // namespace ravel::gloam::logic
