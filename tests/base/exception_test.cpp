/*
 * Checks the base exception and support types: ravel::Exception's message rules, ErrorInfo chain
 * formatting, ThrowSite text, the throw helpers, the allocator hook, RefsPtr owner counts and the
 * UTF-8/wide conversions. Most tests compare what() or formatted text with literals. The
 * logged-throw test runs a child scenario and reads its whole log file. The allocator test
 * installs a failing allocator for one scope and checks that the previous one is current again
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/exception.h"
#include "base/refs_ptr.h"
#include "diag_support.h"
#include "platform/error_text.h"
#include "support/temp_dir.h"

namespace {

// Supplies its text through fill_message; what() must return exactly that text instead of the type
// name.
class CustomException : public ravel::Exception {
protected:
    void fill_message(char* buffer, std::size_t size) const override
    {
        // snprintf cuts at `size` and terminates, so the buffer passed in bounds the message.
        std::snprintf(buffer, size, "Factory<%s> not found", "Thing");
    }
};

} // namespace

TEST(Exception, MessageIsCutAndDefaultsToTheTypeName)
{
    // An absent, empty or null message each fall back to the qualified type name.
    EXPECT_STREQ(ravel::Exception().what(), "ravel::Exception");
    EXPECT_STREQ(ravel::Exception("").what(), "ravel::Exception");
    EXPECT_STREQ(ravel::Exception(static_cast<const char*>(nullptr)).what(), "ravel::Exception");
    EXPECT_STREQ(CustomException().what(), "Factory<Thing> not found");

    // 3000 characters are cut to their first 2047.
    const std::string long_text(3000, 'x');
    const ravel::Exception e(long_text.c_str());
    EXPECT_EQ(std::string(e.what()), long_text.substr(0, 2047));
    const ravel::Exception copy(e); // a copy carries the text
    EXPECT_EQ(std::strlen(copy.what()), 2047u);
}

// Records chain through their last argument. A bare ErrorInfo formats as its text in quotes and
// parentheses after a leading space, and an empty one adds nothing.
TEST(ErrorInfo, FormatsTheChain)
{
    const ravel::ErrorInfo file("a.dat");
    const ravel::TextualErrorInfo io("i/o error", nullptr, &file);
    const ravel::ErrorInfo empty("");
    const ravel::TextualErrorInfo bare("i/o error", nullptr, &empty);
    // Has its own name and an inner record: the inner record's formatted text comes right after
    // the message, then its own quoted name.
    const ravel::TextualErrorInfo with_own_text("read failed", "s.bin", &io);

    struct Case {
        const ravel::ErrorInfo* info;
        const char* expected;
    } cases[] = {
        {&io, "i/o error ('a.dat')"},
        {&bare, "i/o error"},
        // The inner record's whole text follows the message directly.
        {&with_own_text, "read failedi/o error ('a.dat') ('s.bin')"},
        {&file, " ('a.dat')"},
    };
    for (const Case& c : cases) {
        char buf[128];
        EXPECT_EQ(c.info->format(buf, sizeof buf), std::strlen(c.expected));
        EXPECT_STREQ(buf, c.expected);
        // An Exception built from a record carries the same text that format produces.
        EXPECT_STREQ(ravel::Exception(*c.info).what(), c.expected);
    }

    // Cut at the buffer's end, always terminated; nothing for a null buffer or size 0.
    char small[8];
    // The return value is the count of characters written, 7 for an 8-byte buffer, not the full
    // length.
    EXPECT_EQ(io.format(small, sizeof small), 7u);
    EXPECT_STREQ(small, "i/o err");
    EXPECT_EQ(io.format(nullptr, 10), 0u);
    EXPECT_EQ(io.format(small, 0), 0u);
}

TEST(ErrorInfo, SystemErrorHasNoTrailingLineBreak)
{
    // The system text for a code must come without its trailing line break, both from format and
    // from stream output.
    const ravel::SystemErrorInfo missing(platform::error::not_found, "x.dat");
    char buf[256];
    missing.format(buf, sizeof buf);
    const std::string expected = platform::error_text(platform::error::not_found) + " ('x.dat')";
    EXPECT_EQ(buf, expected);
    std::ostringstream os;
    os << missing;
    EXPECT_EQ(os.str(), expected);

    // Set before construction so the default record picks up access_denied.
    platform::set_last_error(platform::error::access_denied);
    ravel::SystemErrorInfo current; // 0: the thread's last error
    EXPECT_EQ(current.code(), platform::error::access_denied);
}

TEST(ThrowSite, SiteText)
{
    struct Case {
        ravel::ThrowSite site;
        const char* expected;
    } cases[] = {
        {{"f.cpp", 12, "ns::fn"}, "f.cpp(12) : ns::fn : "},
        {{"", 12, "ns::fn"}, "ns::fn : "},
        {{"f.cpp", 0, nullptr}, "f.cpp(0) : "},
        {{nullptr, 0, ""}, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        os << c.site;
        EXPECT_EQ(os.str(), c.expected);
    }
}

// Each helper must throw exactly the named standard type, not a subclass; typeid checks this for
// the first two.
TEST(ThrowFunctions, ThrowTheStandardKindWithTheMessage)
{
    const ravel::ThrowSite site{"f.cpp", 12, "ns::fn"};
    EXPECT_THROW(ravel::throw_exception("NOT IMPLEMENTED"), ravel::Exception);
    try {
        ravel::throw_runtime_error(site, "boom");
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "boom");
        EXPECT_EQ(typeid(e), typeid(std::runtime_error));
    }
    try {
        ravel::throw_logic_error(site, "bad logic");
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_EQ(typeid(e), typeid(std::logic_error));
        EXPECT_STREQ(e.what(), "bad logic");
    }
    try {
        ravel::throw_domain_error(site, "out of domain");
        FAIL();
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "out of domain");
    }
}

TEST(ThrowFunctions, ReportedThrowIsLoggedWithItsSite)
{
    testsupport::TempDir dir;
    // Runs the "throw" scenario in a child process; it must exit with 0 and leave exactly one log
    // entry.
    auto r = diagtest::run_scenario("throw", dir.str());
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    // Continuation lines are indented by the prefix width, 19 characters, then four more for the
    // site and the message.
    const std::string pad(19, ' '); // "[exception] error: "
    EXPECT_EQ(diagtest::read_file(diagtest::log_path(dir.str())),
              "[exception] error: std::runtime_error\n" + pad + "    f.cpp(12) : ns::fn : \n" + pad + "    boom\n");
}

namespace {

class FailingAllocator : public ravel::Allocator {
public:
    // Always fails; allocate must turn the null into a ravel::Exception.
    void* obtain_block(std::size_t) override { return nullptr; }
};

// Counts destructions through the given pointer; the virtual destructor lets RefsPtr<Counted>
// destroy a CountedDerived through the base.
struct Counted {
    explicit Counted(int* deaths) : deaths(deaths) {}
    virtual ~Counted() { ++*deaths; }
    int* deaths;
};
struct CountedDerived : Counted {
    using Counted::Counted;
};

} // namespace

TEST(Allocator, FailureIsReportedAsException)
{
    // The current allocator is checked to work before the failing one is installed inside the
    // inner scope.
    ravel::Allocator* before = ravel::Allocator::current();
    void* block = ravel::Allocator::allocate(16);
    ASSERT_NE(block, nullptr);
    ravel::Allocator::release(block);
    {
        FailingAllocator failing;
        // A new allocator records the one current at its construction in `previous`.
        EXPECT_EQ(failing.previous, before);
        ravel::Allocator::current(&failing);
        try {
            ravel::Allocator::allocate(16);
            FAIL();
        } catch (const ravel::Exception& e) {
            EXPECT_STREQ(e.what(), "Allocator: Memory allocation failed.");
        }
    }
    EXPECT_EQ(ravel::Allocator::current(), before); // the previous one is current again
}

// weak_count rises with use_count, so each strong owner also counts as a weak reference.
TEST(RefsPtr, CountsOwnersAndDisposesOnce)
{
    int deaths = 0;
    {
        ravel::RefsPtr<Counted> a(new CountedDerived(&deaths));
        EXPECT_EQ(a.use_count(), 1);
        EXPECT_EQ(a.refs()->weak_count, 1);
        {
            ravel::RefsPtr<Counted> b = a;
            EXPECT_EQ(a.use_count(), 2);
            EXPECT_EQ(a.refs()->weak_count, 2);
            // A raw pointer plus an existing block adds an owner to that block instead of starting
            // a new count.
            ravel::RefsPtr<Counted> c(a.get(), a.refs()); // shares the block
            EXPECT_EQ(a.use_count(), 3);
            // Handing reset the pointer already held must leave the count unchanged.
            c.reset(a.get()); // the object already held: nothing happens
            EXPECT_EQ(a.use_count(), 3);
        }
        EXPECT_EQ(a.use_count(), 1);
        EXPECT_EQ(deaths, 0);
        // The count was back to 1, so reset destroys the first object at once.
        a.reset(new CountedDerived(&deaths)); // releases the first object
        EXPECT_EQ(deaths, 1);
        // Moving transfers ownership without changing the count.
        ravel::RefsPtr<Counted> moved(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(moved.use_count(), 1);
    }
    // The second object dies when `moved` leaves scope: each object is destroyed exactly once.
    EXPECT_EQ(deaths, 2);
}

// narrow and widen convert between wide strings and UTF-8; a malformed byte becomes U+FFFD.
TEST(TextConversion, Utf8AndWide)
{
    const std::wstring wide = L"Профиль \u20AC x";
    const std::string narrow = ravel::narrow(wide);
    EXPECT_EQ(narrow, "Профиль € x");
    EXPECT_EQ(ravel::widen(narrow), wide);
    EXPECT_EQ(ravel::narrow(L""), "");
    EXPECT_EQ(ravel::widen("a\xFF"
                           "b"),
              L"a\uFFFDb"); // a malformed byte

    std::string out = "kept";
    // With length -1 the input runs to its terminator; for an empty string the result is -1 and
    // `out` keeps its old text.
    EXPECT_EQ(ravel::wide_to_code_page(L"", -1, out), -1);
    EXPECT_EQ(out, "kept");
    // An explicit length converts just that many characters.
    EXPECT_EQ(ravel::wide_to_code_page(L"abc", 2, out), 2);
    EXPECT_EQ(out, "ab");
    std::wstring wout;
    // The two bytes form one character, so the count returned is 1.
    EXPECT_EQ(ravel::code_page_to_wide("\xD0\xAF", -1, wout), 1);
    EXPECT_EQ(wout, L"Я");
}
