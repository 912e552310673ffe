/*
 * Keeps two process-wide tables of factories. One is by name: a later registration of a name hides
 * the earlier one until it is destroyed. The other is by exact dynamic type, which writers use to
 * find an object's factory name. Name lookups retry once with namespace words shortened, while
 * type lookups go through a per-thread one-entry cache invalidated by a change counter. The file
 * also formats the factory errors and raises the missing-factory exception through the throw
 * report.
 */
#include "base/factory.h"

#include "base/log.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <typeindex>
#include <unordered_map>

namespace ravel {

namespace {

// A function-local static is created on first use. Global factories in other files can therefore
// register during static initialization, whatever order the files start in.
std::unordered_map<std::string, AbstractFactory*>& factory_table()
{
    static std::unordered_map<std::string, AbstractFactory*> table;
    return table;
}

std::unordered_map<std::type_index, AbstractFactory*>& type_table()
{
    static std::unordered_map<std::type_index, AbstractFactory*> table;
    return table;
}

// A writer looks up the factory of every object it saves, mostly of one class after another, and
// hashing a type hashes its whole mangled name: the last type found is kept per thread, valid
// while the type table has not changed since.
std::atomic<std::uint64_t> type_table_changes{0};

// The type is compared by address. changes is the counter value when the entry was stored, and any
// later table change makes the entry stale.
struct LastTypeFound {
    const std::type_info* type = nullptr;
    const AbstractFactory* factory = nullptr;
    std::uint64_t changes = 0;
};
thread_local LastTypeFound last_type_found;

// Appends `text` to the buffer within its size; returns the new length.
std::size_t append_text(char* buffer, std::size_t size, std::size_t used, const char* text)
{
    // Without room beyond the terminator, the count is returned unchanged. Size 10, used 6 and
    // "abcdef" copy 3 characters and return 9.
    if (used + 1 >= size)
        return used;
    std::size_t n = std::strlen(text);
    if (n > size - 1 - used)
        n = size - 1 - used;
    std::memcpy(buffer + used, text, n);
    used += n;
    buffer[used] = '\0';
    return used;
}

} // namespace

AbstractFactory::~AbstractFactory()
{
    // The type entry is erased only while it still points to this factory. A later register_type
    // of the same type keeps its own mapping.
    if (type_) {
        auto& types = type_table();
        auto it = types.find(std::type_index(*type_));
        if (it != types.end() && it->second == this) {
            types.erase(it);
            // The bump makes every thread's cached lookup stale.
            type_table_changes.fetch_add(1, std::memory_order_relaxed);
        }
    }
    if (name_.empty())
        return;
    auto& table = factory_table();
    auto it = table.find(name_);
    // Acts only when this factory is the current holder of the name. The factory it hid gets the
    // name back; without one, the entry is removed.
    if (it != table.end() && it->second == this) {
        if (next_)
            it->second = next_;
        else
            table.erase(it);
    }
}

void AbstractFactory::register_name(const std::string& name)
{
    // An earlier holder is kept as next_, hidden rather than dropped, so it returns when this
    // factory is destroyed.
    name_ = name;
    auto& table = factory_table();
    auto it = table.find(name);
    if (it != table.end()) {
        next_ = it->second;
        it->second = this;
    } else {
        next_ = nullptr;
        table.emplace(name, this);
    }
}

void AbstractFactory::register_type(const std::type_info& type)
{
    type_ = &type;
    // A second factory for the same type replaces the mapping, so the last one registered is
    // found.
    type_table()[std::type_index(type)] = this;
    type_table_changes.fetch_add(1, std::memory_order_relaxed);
}

std::string normalize_factory_name(const std::string& name, bool* changed)
{
    static const char* const words[][2] = {
        {"windows::", "win::"},    {"graphics::", "g::"},   {"mathematics::", "math::"},
        {"scene_graph::", "sg::"}, {"direct3d::", "d3d::"},
    };
    std::string result = name;
    bool any = false;
    for (const auto& w : words) {
        const std::string from = w[0];
        const std::string to = w[1];
        std::size_t pos = 0;
        while ((pos = result.find(from, pos)) != std::string::npos) {
            result.replace(pos, from.size(), to);
            // Moving past the replacement keeps the search from scanning the new text again. The
            // words are applied in table order, so "class ravel::graphics::Mesh" becomes "class
            // ravel::g::Mesh".
            pos += to.size();
            any = true;
        }
    }
    if (changed)
        *changed = any;
    return result;
}

const AbstractFactory* find_factory(const std::string& name)
{
    auto& table = factory_table();
    auto it = table.find(name);
    if (it != table.end())
        return it->second;
    bool changed = false;
    const std::string shorter = normalize_factory_name(name, &changed);
    // The shortened name is looked up only if some word was actually replaced.
    if (!changed)
        return nullptr;
    it = table.find(shorter);
    return it != table.end() ? it->second : nullptr;
}

const AbstractFactory* find_factory(const std::type_info& type)
{
    LastTypeFound& last = last_type_found;
    // Relaxed order is enough because the counter is only compared for equality with the cached
    // value.
    const std::uint64_t changes = type_table_changes.load(std::memory_order_relaxed);
    // A hit needs the same type_info object and no table change since the entry was stored.
    if (last.type == &type && last.changes == changes)
        return last.factory;
    auto& types = type_table();
    auto it = types.find(std::type_index(type));
    const AbstractFactory* found = it != types.end() ? it->second : nullptr;
    // Misses are cached too, with a null factory, so repeated lookups of an unregistered type skip
    // the hash until the table changes.
    last = LastTypeFound{&type, found, changes};
    return found;
}

std::string factory_name_of(const io::Object* object)
{
    if (!object)
        return std::string();
    // typeid of the dereferenced object gives its dynamic class, not the static io::Object.
    const AbstractFactory* f = find_factory(typeid(*object));
    return f ? f->name() : std::string();
}

FactoryExc::FactoryExc(const char* text) : text_(text ? text : "") {}

void FactoryExc::fill_message(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return;
    // snprintf cuts a long text so the message fits the buffer.
    std::snprintf(buffer, size, "Factory<%s> not found", text_.c_str());
}

void throw_factory_exception(const char* text)
{
    FactoryExc exception(text);
    // The site is built once and shared by every call. The object reported is not the one thrown;
    // a fresh FactoryExc with the same text is thrown.
    static const ThrowSite site{"AbstractFactory", 291, "ravel::throw_factory_exception"};
    if (report_throw(site, exception))
        debug_break();
    throw FactoryExc(text);
}

namespace io {

std::size_t InvalidFactoryNameLengthError::format(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    // The fixed message comes first, then the base part (the quoted subject and any inner chain)
    // if at least one cell besides the terminator remains.
    char text[64];
    std::snprintf(text, sizeof text, "Invalid factory name length (%u).", static_cast<unsigned>(length));
    buffer[0] = '\0';
    std::size_t used = append_text(buffer, size, 0, text);
    if (used + 1 < size)
        used += ErrorInfo::format(buffer + used, size - used);
    return used;
}

std::size_t InvalidFactoryIdError::format(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    char text[160];
    // Example: id 7 with 5 factories gives "Invalid factory id (7) while loading object. There are
    // 5 factories loaded at this time."
    std::snprintf(text, sizeof text,
                  "Invalid factory id (%u) while loading object. There are %u factories loaded at this time.",
                  static_cast<unsigned>(id), static_cast<unsigned>(count));
    buffer[0] = '\0';
    std::size_t used = append_text(buffer, size, 0, text);
    if (used + 1 < size)
        used += ErrorInfo::format(buffer + used, size - used);
    return used;
}

} // namespace io
} // namespace ravel
