/*
 * Formats chains of error records into fixed buffers and keeps the library exception's message
 * inside the object. Every reported throw goes through report_throw, which may show the assertion
 * dialog, logs the exception, and then lets the caller break into the debugger, throw, or end the
 * process. The throw helpers build a temporary exception only to report it, then throw a fresh one
 * with the same text. The allocator part keeps one process-wide current allocator, and its
 * failures go through the same report.
 */
#include "base/exception.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <typeinfo>

#include "base/error_report.h"
#include "base/log.h"
#include "platform/debug.h"
#include "platform/error_text.h"

namespace ravel {

// Read by report_throw before each report. While false, no dialog appears and the answer stays "go
// on".
bool assertion_dialog_enabled = false;

namespace {

// Copies at most size - 1 characters of `text` to `buffer` and terminates it; returns the count.
std::size_t copy_cut(char* buffer, std::size_t size, const char* text)
{
    // A null buffer or a zero size writes nothing and returns 0. A null text is copied as an empty
    // string.
    if (!buffer || size == 0)
        return 0;
    std::size_t n = text ? std::strlen(text) : 0;
    // Example: with size 8 and a 12-character text, 7 characters are copied and the terminator
    // goes to buffer[7].
    if (n > size - 1)
        n = size - 1;
    if (n)
        std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return n;
}

// Appends the base record's part (the inner chain and the quoted subject) after `used` characters.
std::size_t append_base(const ErrorInfo& info, char* buffer, std::size_t size, std::size_t used)
{
    // When there is no room beyond the terminator, the base part is skipped and the count stays as
    // it was.
    if (used >= size - 1)
        return used;
    // The qualified call bypasses the override. A derived format can write its own text first and
    // then reuse the base's chain-and-subject writing without calling itself again.
    return used + info.ErrorInfo::format(buffer + used, size - used);
}

} // namespace

std::size_t ErrorInfo::format(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    std::size_t used = 0;
    // The inner record is written first, and each level adds its quoted subject after the inner
    // ones. An inner record with subject "a.txt" inside one with subject "pack" gives " ('a.txt')
    // ('pack')".
    if (next)
        used = next->format(buffer, size);
    // Caps a count from an override that reports more characters than the buffer can hold.
    if (used > size - 1)
        used = size - 1;
    if (text && *text && used < size - 1) {
        const int n = std::snprintf(buffer + used, size - used, " ('%s')", text);
        // snprintf returns the length it wanted, not what it stored. With 5 cells left and n = 10,
        // used grows by 4 and the last cell keeps the terminator.
        if (n > 0)
            used += std::min(static_cast<std::size_t>(n), size - used - 1);
    }
    buffer[used] = '\0';
    return used;
}

std::size_t TextualErrorInfo::format(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    // The record's own message comes first, cut to the buffer. The inner chain and the quoted
    // subject follow only if room remains.
    const std::size_t used = copy_cut(buffer, size, message);
    return append_base(*this, buffer, size, used);
}

SystemErrorInfo::SystemErrorInfo(int code, const char* text, const ErrorInfo* next) : ErrorInfo(text, next)
{
    // A code of 0 is replaced by the thread's last error at this moment, not when the record is
    // later formatted.
    set_code(code);
}

void SystemErrorInfo::set_code(int code) { code_ = code != 0 ? code : platform::last_error(); }

std::size_t SystemErrorInfo::format(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    std::string message = platform::error_text(code_);
    // Trailing CR and LF characters are removed so the quoted subject follows on the same line.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    // The system text is cut one character before the buffer's end.
    std::size_t used = copy_cut(buffer, size > 1 ? size - 1 : size, message.c_str());
    // With size 10, at most 8 characters of system text are stored, which leaves at least one cell
    // for the base part before the terminator.
    return append_base(*this, buffer, size, used);
}

std::ostream& operator<<(std::ostream& os, const SystemErrorInfo& info)
{
    char buffer[4096];
    // Longer text is cut to 4095 characters by format's own limit.
    info.format(buffer, sizeof buffer);
    return os << buffer;
}

Exception::Exception() noexcept { message_[0] = '\0'; }

// Messages longer than 2047 characters are cut. A null message leaves the message empty, so what()
// later fills in the type name.
Exception::Exception(const char* message) noexcept { copy_cut(message_, message_size, message); }

Exception::Exception(const ErrorInfo& info) noexcept
{
    message_[0] = '\0';
    // If format throws, the message stays empty, so what() falls back to the dynamic type name
    // instead of a half-written text.
    try {
        info.format(message_, message_size);
    } catch (...) {
        message_[0] = '\0';
    }
    // Forces a terminator in the last cell, whatever format left in the buffer.
    message_[message_size - 1] = '\0';
}

Exception::Exception(const Exception& other) noexcept : std::exception(other)
{
    // Copies the whole fixed array without allocating, so copying can stay noexcept while an
    // exception is in flight.
    std::memcpy(message_, other.message_, message_size);
}

Exception& Exception::operator=(const Exception& other) noexcept
{
    if (this != &other) {
        std::exception::operator=(other);
        std::memcpy(message_, other.message_, message_size);
    }
    return *this;
}

const char* Exception::what() const noexcept
{
    // Filled only while empty. The text written on the first call is kept, because message_ is
    // mutable and this const call caches into it.
    if (message_[0] == '\0') {
        try {
            fill_message(message_, message_size);
        } catch (...) {
            message_[0] = '\0';
        }
        message_[message_size - 1] = '\0';
    }
    return message_;
}

void Exception::fill_message(char* buffer, std::size_t size) const
{
    // Uses the dynamic type, so a derived class without its own fill_message reports its own name.
    copy_cut(buffer, size, platform::debug::type_name(typeid(*this)).c_str());
}

std::ostream& operator<<(std::ostream& os, const ThrowSite& site)
{
    if (site.file && *site.file)
        os << site.file << '(' << site.line << ") : ";
    if (site.function && *site.function)
        os << site.function << " : ";
    return os;
}

const char* exception_type_name(const std::exception& e)
{
    // Keep the text alive for the caller: one per type, made once.
    thread_local std::string name;
    // One string per thread, overwritten on each call. The returned pointer stays valid only until
    // the next call on the same thread.
    name = platform::debug::type_name(typeid(e));
    return name.c_str();
}

void debug_break() noexcept { platform::debug::break_into_debugger(); }

bool report_throw(const ThrowSite& site, const std::exception& e) noexcept
{
    // With the dialog off, the answer stays 1, so the caller throws without breaking.
    int answer = 1;
    try {
        if (assertion_dialog_enabled)
            answer = show_assertion_message(site, e.what());
    } catch (...) {
        // A dialog that throws counts as an answer to abort.
        answer = 2;
    }
    try {
        const std::string type = platform::debug::type_name(typeid(e));
        // Writes three lines: the type name, the indented site, and the indented message.
        log_exception << type << '\n' << log_indent << site << '\n' << log_indent << e.what() << '\n' << std::flush;
    } catch (...) {
        // The channel discards what it cannot write.
    }
    // 0 means debug, so the caller breaks before throwing. 1 means go on. Any other answer falls
    // through to the abort signal, and abort covers a signal handler that returns.
    if (answer == 0)
        return true;
    if (answer == 1)
        return false;
    std::raise(SIGABRT);
    std::abort();
}

void throw_exception(const char* message) { throw Exception(message); }

namespace {

template <class E>
[[noreturn]] void report_and_throw(const ThrowSite& site, const char* message)
{
    const char* text = message ? message : "";
    bool debug = false;
    {
        // report_throw needs a std::exception, so this object exists only to be reported. It is
        // destroyed before the debugger break and the throw.
        const E temporary(text);
        debug = report_throw(site, temporary);
    }
    if (debug)
        debug_break();
    // The thrown object is a new one carrying the same text.
    throw E(text);
}

} // namespace

void throw_logic_error(const ThrowSite& site, const char* message)
{
    report_and_throw<std::logic_error>(site, message);
}
void throw_domain_error(const ThrowSite& site, const char* message)
{
    report_and_throw<std::domain_error>(site, message);
}
void throw_runtime_error(const ThrowSite& site, const char* message)
{
    report_and_throw<std::runtime_error>(site, message);
}

// ---- Allocator ----------------------------------------------------------------

namespace {
Allocator* g_current_allocator = nullptr;
}

// Records whatever allocator is current at construction. The default allocator, built inside
// current(), records what was set before its first call, usually null.
Allocator::Allocator() : previous(g_current_allocator) {}

Allocator::~Allocator()
{
    // Only a non-null previous allocator is restored.
    if (previous)
        g_current_allocator = previous;
}

// The nothrow form returns null on failure, so allocate can report the failure itself instead of
// seeing bad_alloc.
void* Allocator::obtain_block(std::size_t size) { return ::operator new(size, std::nothrow); }

void Allocator::free_block(void* block) { ::operator delete(block); }

Allocator* Allocator::current(Allocator* replacement)
{
    static Allocator default_allocator;
    // The first call makes the default allocator current before any replacement passed in that
    // same call is applied, so the replacement wins.
    static bool made_current = (g_current_allocator = &default_allocator, true);
    (void)made_current;
    if (replacement)
        g_current_allocator = replacement;
    return g_current_allocator;
}

void* Allocator::allocate(std::size_t size)
{
    // obtain_block is virtual, so a replacement allocator decides where the block comes from.
    void* block = current()->obtain_block(size);
    if (block)
        return block;
    const char* text = "Allocator: Memory allocation failed.";
    bool debug = false;
    {
        // Follows the same report-then-throw pattern as the throw helpers, with this function as
        // the site.
        const Exception temporary(text);
        debug = report_throw(ThrowSite{"base/exception.cpp", __LINE__, "ravel::Allocator::allocate"}, temporary);
    }
    if (debug)
        debug_break();
    throw Exception(text);
}

// Frees through whichever allocator is current at the time of the call.
void Allocator::release(void* block) { current()->free_block(block); }

} // namespace ravel
