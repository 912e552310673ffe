// Player profiles: a name with properties keyed by type, and the store that
// keeps every profile of the installation in one file.
#pragma once

#include "base/io_stream.h"

#include <boost/shared_ptr.hpp>

#include "base/last_good_copy.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace ravel::gloam::core {

// The base of profile properties. Every property class names itself with the
// static member `type_name` (the key under which profiles store it).
class ProfileProperty : public ravel::io::Object {
public:
    void save(ravel::io::OStream& os) const override = 0;
    void load(ravel::io::IStream& is) override = 0;
    ~ProfileProperty() override = default;
};

class Profile : public ravel::io::Object {
public:
    using Properties = std::map<std::string, boost::shared_ptr<ProfileProperty>>;

    Profile() = default;
    explicit Profile(const std::string& name) : name_(name) {}

    void save(ravel::io::OStream& os) const override;
    void load(ravel::io::IStream& is) override;
    ~Profile() override = default;

    const std::string& name() const { return name_; }
    const Properties& properties() const { return properties_; }

    template <class T>
    boost::shared_ptr<T> get_property() const
    {
        auto it = properties_.find(T::type_name);
        return it == properties_.end() ? boost::shared_ptr<T>() : boost::dynamic_pointer_cast<T>(it->second);
    }
    template <class T>
    bool has_property() const
    {
        return properties_.count(T::type_name) != 0;
    }
    template <class T>
    void set_property(const boost::shared_ptr<T>& property)
    {
        properties_[T::type_name] = property;
    }

private:
    Properties properties_;
    std::string name_;
};

class Profiles {
public:
    Profiles() = default;
    // Saves (a failure is logged, never raised), then frees the list.
    ~Profiles();
    Profiles(const Profiles&) = delete;
    Profiles& operator=(const Profiles&) = delete;

    // Remembers the file name and reads the file when it exists. A missing file
    // leaves the list as it is. A damaged file is reported on the log and kept
    // aside (see damaged_path()); its last good copy (base/last_good_copy.h) is
    // read instead and put in its place (see was_restored()). Without a good
    // copy the profiles read before the damage are kept, and the next save
    // cannot replace the damaged file with the part that could be read.
    void load(const std::string& file_name);
    // Writes every profile through a temporary file beside the store's file and
    // moves it over the old one in one step, then the same bytes as its last
    // good copy. A failure (of the stream, the flush or the rename) is raised;
    // the old file then stays whole.
    void save();

    std::size_t count() const { return profiles_.size(); }
    bool empty() const { return profiles_.empty(); }
    boost::shared_ptr<Profile> at(unsigned index) const;
    // Byte-for-byte name match.
    boost::shared_ptr<Profile> find(const std::string& name) const;
    // Appends unless a profile of the same name is there already.
    void add(const boost::shared_ptr<Profile>& profile);
    // The last profile takes the place of the removed one.
    void remove(unsigned index);

    const std::string& file_name() const { return file_name_; }
    // Where the last load set a damaged file aside; empty when it did not.
    const std::string& damaged_path() const { return loaded_.damaged_path; }
    // Whether the last load found the file damaged.
    bool was_damaged() const { return loaded_.found_damage(); }
    // Whether the last load read the file's last good copy whole in place of a damaged or
    // missing file.
    bool was_restored() const { return loaded_.restored(); }
    // How the last load went.
    const ravel::GuardedLoad& last_load() const { return loaded_; }

private:
    std::vector<boost::shared_ptr<Profile>> profiles_;
    std::string file_name_;
    ravel::GuardedLoad loaded_; // how the last load went
};

} // namespace ravel::gloam::core
