/*
 * Serializes player profiles and keeps them in a single store file. A Profile writes a version
 * word, its name and its key/property pairs, and reads them back in the same order. Profiles reads
 * the file through load_keeping_copy, where the read lambda may run more than once. It writes the
 * file through save_object_file_keeping_copy. file_name_ is set only by load, so save and the
 * destructor work only after a load.
 */
#include "core/profiles.h"

#include "base/arc_stream.h"
#include "base/factory.h"
#include "base/file.h"
#include "base/io_refs.h"
#include "base/last_good_copy.h"
#include "base/log.h"
#include "base/save_file.h"

#include <exception>

namespace ravel::gloam::core {

namespace {

ravel::Factory<Profile, 3> profile_factory("class ravel::gloam::core::Profile");

ravel::LogChannel& profiles_log()
{
    static ravel::LogChannel channel("Core.Profiles", ravel::log_kind_info, 0);
    return channel;
}

// Made at start-up so that the log settings can address the channel by name.
[[maybe_unused]] ravel::LogChannel& profiles_log_registered = profiles_log();

} // namespace

// ---- Profile ---------------------------------------------------------------------

void Profile::save(ravel::io::OStream& os) const
{
    // Version word; load reads it but does not look at it.
    os.write_i32(0);
    os.write_string(name_);
    os.write_count(properties_.size());
    for (const auto& [key, property] : properties_) {
        os.write_string(key);
        ravel::io::write_shared_ptr(os, property);
    }
}

void Profile::load(ravel::io::IStream& is)
{
    std::int32_t version = 0;
    is.read_i32(version);
    is.read_string(name_);
    properties_.clear();
    std::uint32_t n = 0;
    is.read_u32(n);
    // Reading stops at the first stream failure or unreadable key; pairs read before that stay in
    // the map.
    for (std::uint32_t i = 0; i < n && is.good(); ++i) {
        std::string key;
        if (!is.read_string(key))
            break;
        boost::shared_ptr<ProfileProperty> property;
        ravel::io::read_shared_ptr(is, property);
        // A repeated key keeps the property read last.
        properties_[key] = property;
    }
}

// ---- Profiles ----------------------------------------------------------------------

Profiles::~Profiles()
{
    // Without an earlier load there is no file to write, so nothing is saved.
    if (file_name_.empty())
        return;
    try {
        save();
    } catch (const std::exception& e) {
        ravel::log_error.entry() << "Could not save: " << file_name_ << " (" << e.what() << ")\n";
    } catch (...) {
        ravel::log_error.entry() << "Could not save: " << file_name_ << '\n';
    }
}

void Profiles::load(const std::string& file_name)
{
    file_name_ = file_name;
    // Snapshot taken before the first attempt, so every attempt (the file, then possibly its copy)
    // starts from the list as it was before load.
    const std::vector<boost::shared_ptr<Profile>> kept = profiles_;
    // One reading of a file; true when it read whole. A file that cannot even be opened leaves the
    // list as it was.
    auto read = [this, &kept](const std::string& file) {
        profiles_ = kept;
        ravel::io::IArcStream is;
        try {
            // A failure to open throws before the clear below, so the list stays as restored from
            // `kept`.
            is.open(file, 13);
            std::int32_t version = 0;
            is.read_i32(version);
            profiles_.clear();
            std::uint32_t count = 0;
            is.read_count(count, 4);
            for (std::uint32_t i = 0; i < count; ++i) {
                boost::shared_ptr<Profile> profile;
                ravel::io::read_shared_ptr(is, profile);
                // Null entries are dropped, so the count in the file can exceed the profiles kept.
                if (profile)
                    profiles_.push_back(profile);
            }
            return true;
        } catch (const std::exception& e) {
            // The profiles read before the failure stay in profiles_; false lets load_keeping_copy
            // try the last good copy.
            ravel::log_error.entry() << "The profiles file " << file << " is damaged (" << e.what() << "); "
                                     << profiles_.size() << " profiles were read\n";
            return false;
        }
    };
    // loaded_ records the damage and restore outcome that save() and the accessors consult.
    loaded_ = ravel::load_keeping_copy(file_name_, read);
}

void Profiles::save()
{
    // A damaged file that could not be set aside is never replaced by the part that was read.
    if (!ravel::set_aside_before_save(loaded_))
        ravel::throw_runtime_error(ravel::ThrowSite{".\\Core\\Profiles", 0, "ravel::gloam::core::Profiles::save"},
                                   ("Could not set aside the damaged file: " + loaded_.in_place_path).c_str());
    const bool ok = ravel::save_object_file_keeping_copy(
        file_name_,
        [this](ravel::io::OStream& os) {
            // Version word that load reads and ignores; the order must match the read lambda.
            os.write_u32(0);
            os.write_count(profiles_.size());
            for (const auto& profile : profiles_)
                ravel::io::write_shared_ptr(os, profile);
        },
        13);
    if (!ok)
        ravel::throw_runtime_error(ravel::ThrowSite{".\\Core\\Profiles", 0, "ravel::gloam::core::Profiles::save"},
                                   ("Could not save: " + file_name_).c_str());
}

boost::shared_ptr<Profile> Profiles::at(unsigned index) const
{
    // An out-of-range index gives an empty pointer rather than throwing.
    return index < profiles_.size() ? profiles_[index] : boost::shared_ptr<Profile>();
}

boost::shared_ptr<Profile> Profiles::find(const std::string& name) const
{
    for (const auto& profile : profiles_)
        if (profile && profile->name() == name)
            return profile;
    return {};
}

void Profiles::add(const boost::shared_ptr<Profile>& profile)
{
    // Null profiles and duplicate names are ignored silently.
    if (!profile || find(profile->name()))
        return;
    profiles_.push_back(profile);
}

void Profiles::remove(unsigned index)
{
    if (index >= profiles_.size())
        return;
    // Order is not kept: removing index 0 from [A,B,C] leaves [C,B]. When the last index is
    // removed, this assigns the entry to itself before the pop.
    profiles_[index] = profiles_.back();
    profiles_.pop_back();
}

} // namespace ravel::gloam::core
