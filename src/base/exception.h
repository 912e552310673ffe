#pragma once
// The library's exception, its chainable error records, the throw site and the throw functions
// through which every reported failure is logged before it is raised.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <stdexcept>

#include "base/refs_ptr.h"
#include "base/text_conversion.h"

namespace ravel {

// An error record, built on the stack where a failure happens and only borrowed by exceptions.
class ErrorInfo {
public:
    explicit ErrorInfo(const char* text = nullptr, const ErrorInfo* next = nullptr) : text(text), next(next) {}
    virtual ~ErrorInfo() = default;
    // Writes the chain into `buffer` (always NUL-terminated); returns the characters stored.
    virtual std::size_t format(char* buffer, std::size_t size) const;

    const char* text;      // the subject of the failure (a file name, a stream name), may be null
    const ErrorInfo* next; // the inner record, may be null
};

// A record with a message of its own, written before the inner chain and the quoted subject.
class TextualErrorInfo : public ErrorInfo {
public:
    explicit TextualErrorInfo(const char* message, const char* text = nullptr, const ErrorInfo* next = nullptr)
        : ErrorInfo(text, next), message(message)
    {}
    std::size_t format(char* buffer, std::size_t size) const override;

    const char* message;
};

// A record of a system error code (errno); code 0 takes the calling thread's current error.
class SystemErrorInfo : public ErrorInfo {
public:
    explicit SystemErrorInfo(int code = 0, const char* text = nullptr, const ErrorInfo* next = nullptr);
    void set_code(int code);
    int code() const { return code_; }
    std::size_t format(char* buffer, std::size_t size) const override;

private:
    int code_ = 0;
};

// Formats the record into a 4096-character buffer and writes it.
std::ostream& operator<<(std::ostream& os, const SystemErrorInfo& info);

// The library's exception: a message of at most 2047 characters kept inside the object.
class Exception : public std::exception {
public:
    static constexpr std::size_t message_size = 2048;

    Exception() noexcept;
    explicit Exception(const char* message) noexcept;
    explicit Exception(const ErrorInfo& info) noexcept;
    Exception(const Exception& other) noexcept;
    Exception& operator=(const Exception& other) noexcept;
    ~Exception() override = default;

    // The message; an empty one is filled by `fill_message` first.
    const char* what() const noexcept override;

protected:
    // Fills the empty message lazily; the default writes the object's dynamic type name.
    virtual void fill_message(char* buffer, std::size_t size) const;

private:
    mutable char message_[message_size];
};

// Where an exception is raised. Either string may be null or empty; line 0 stands for no line.
struct ThrowSite {
    const char* file = nullptr;
    std::int32_t line = 0;
    const char* function = nullptr;
};

// The site text: "file(line) : " when there is a file, then "function : " when there is a function.
std::ostream& operator<<(std::ostream& os, const ThrowSite& site);

// The readable dynamic type name of an exception (or of any polymorphic object).
const char* exception_type_name(const std::exception& e);

// Throws ravel::Exception with the message; nothing is reported.
[[noreturn]] void throw_exception(const char* message);
// Report the throw (log channel "exception"), then throw the standard exception with the message.
[[noreturn]] void throw_logic_error(const ThrowSite& site, const char* message);
[[noreturn]] void throw_domain_error(const ThrowSite& site, const char* message);
[[noreturn]] void throw_runtime_error(const ThrowSite& site, const char* message);

// Writes the exception with its site on the log channel "exception"; with the assertion dialog
// enabled asks the user first. True: the caller breaks into the debugger before throwing. An
// answer to abort ends the process with the abort signal. Never throws.
bool report_throw(const ThrowSite& site, const std::exception& e) noexcept;

// Breaks into an attached debugger (no effect without one).
void debug_break() noexcept;

// Whether report_throw shows the assertion dialog. False at start.
extern bool assertion_dialog_enabled;

// The process-wide replaceable allocator.
class Allocator {
public:
    Allocator();
    virtual ~Allocator();
    virtual void* obtain_block(std::size_t size);
    virtual void free_block(void* block);

    // The current allocator; with a non-null argument it becomes current first.
    static Allocator* current(Allocator* replacement = nullptr);
    // A block from the current allocator; failure is reported and raised as ravel::Exception.
    static void* allocate(std::size_t size);
    static void release(void* block);

    Allocator* previous = nullptr;
};

} // namespace ravel
