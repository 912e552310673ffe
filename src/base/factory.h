// Factories: one global object per saved class, registered under the class's
// factory name ("class ravel::gloam::logic::StaticObj"), through which object
// streams make objects of the class named in a stream.
#pragma once

#include "base/exception.h"
#include "base/io_stream.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <typeinfo>

namespace ravel {

class AbstractFactory {
public:
    AbstractFactory() = default;
    AbstractFactory(const AbstractFactory&) = delete;
    AbstractFactory& operator=(const AbstractFactory&) = delete;
    // Leaves the table: the name goes back to the factory it replaced.
    virtual ~AbstractFactory();

    // Raw storage for one object (no constructor runs).
    virtual void* allocate() const = 0;
    // Deletes an object made by this factory; null is ignored.
    virtual void destroy(void* object) const = 0;
    // A new default-constructed object (or, for count-block factories, the
    // storage that the stored bytes fill).
    virtual void* create_obj() const = 0;
    // Copy-constructs the object into storage got from allocate.
    virtual void uninitialized_copy(void* storage, const void* object) const = 0;
    // A new object ready for its load, or null when this factory does not make
    // stream objects.
    virtual io::Object* create_object() const { return nullptr; }
    // The size of what create_obj makes (a stored blob must have exactly this size).
    virtual std::size_t storage_size() const = 0;

    // Enters the factory into the process-wide table under the name; a factory
    // that held the name before becomes `next`.
    void register_name(const std::string& name);
    // Also maps the class's type to this factory, so that writers find the
    // name of an object's dynamic class.
    void register_type(const std::type_info& type);

    const std::string& name() const { return name_; }
    const AbstractFactory* next() const { return next_; }

private:
    std::string name_;
    AbstractFactory* next_ = nullptr;
    const std::type_info* type_ = nullptr;
};

// The current factory of the name (retried once with the namespace words
// shortened: "graphics::" -> "g::" ...), or null.
const AbstractFactory* find_factory(const std::string& name);
// The name with "windows::", "graphics::", "mathematics::", "scene_graph::" and
// "direct3d::" shortened; `changed` tells whether anything was replaced.
std::string normalize_factory_name(const std::string& name, bool* changed = nullptr);
// The factory registered for a class (its exact dynamic type), or null.
const AbstractFactory* find_factory(const std::type_info& type);
// The factory name of the object's dynamic class; empty when none is registered.
std::string factory_name_of(const io::Object* object);

// The factory of one saved class T, made as a global with the class's name:
//   static ravel::Factory<StaticObj, 3> factory("class ravel::gloam::logic::StaticObj");
template <class T, int Policy = 3>
class Factory : public AbstractFactory {
public:
    explicit Factory(const char* name)
    {
        register_name(name);
        register_type(typeid(T));
    }
    void* allocate() const override { return ::operator new(sizeof(T)); }
    void destroy(void* object) const override { delete static_cast<T*>(object); }
    void* create_obj() const override { return new T(); }
    void uninitialized_copy(void* storage, const void* object) const override
    {
        new (storage) T(*static_cast<const T*>(object));
    }
    io::Object* create_object() const override
    {
        if constexpr (std::is_base_of_v<io::Object, T>)
            return new T();
        else
            return nullptr;
    }
    std::size_t storage_size() const override { return sizeof(T); }
};

// Raised when a factory is missing or cannot do what it is asked.
class FactoryExc : public Exception {
public:
    explicit FactoryExc(const char* text);
    FactoryExc(const FactoryExc&) = default;

protected:
    void fill_message(char* buffer, std::size_t size) const override;

private:
    std::string text_;
};

// Raises FactoryExc through the throw report. Never returns.
[[noreturn]] void throw_factory_exception(const char* text);

namespace io {

// "Invalid factory name length (n)."
class InvalidFactoryNameLengthError : public ErrorInfo {
public:
    explicit InvalidFactoryNameLengthError(std::uint32_t length) : length(length) {}
    std::size_t format(char* buffer, std::size_t size) const override;
    std::uint32_t length;
};

// "Invalid factory id (i) while loading object. There are n factories loaded at this time."
class InvalidFactoryIdError : public ErrorInfo {
public:
    InvalidFactoryIdError(std::uint32_t id, std::uint32_t count) : id(id), count(count) {}
    std::size_t format(char* buffer, std::size_t size) const override;
    std::uint32_t id;
    std::uint32_t count;
};

} // namespace io
} // namespace ravel
