/*
 * Converts a configuration attribute's stored text to and from bool, int, unsigned int and float.
 * Every failed read reports the throw site and then throws. A read must use the whole text, and
 * every write replaces the text.
 */
#include "wren/config_attribute.h"

#include <charconv>
#include <cstdio>

#include "base/exception.h"

namespace ravel::wren {

namespace {

// The exception is reported with the caller's line and function before it is thrown, so the report
// and the throw carry one message.
[[noreturn]] void conversion_error(int line, const char* function, const char* message)
{
    const ravel::Exception e(message);
    ravel::report_throw(ravel::ThrowSite{"wren\\ConfigAttribute", line, function}, e);
    throw e;
}

// The text without a leading "+", when the sign may stand there.
template <class T>
bool parse_integer(const std::string& text, T& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no '+', so one is skipped here. "+-5" is refused so that the sign cannot be
    // doubled, and a lone "+" or empty text fails.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-')
            return false;
    }
    if (first == last)
        return false;
    const auto [end, error] = std::from_chars(first, last, value);
    // Fails on overflow and on anything left over: "12 " and "1x" are refused, and "-1" for an
    // unsigned type fails because from_chars reads no minus sign there.
    return error == std::errc() && end == last;
}

} // namespace

ConfigAttribute::operator bool() const
{
    // Only these four exact spellings convert; "True" or " 1" throw.
    if (text_ == "true" || text_ == "1")
        return true;
    if (text_ == "false" || text_ == "0")
        return false;
    conversion_error(__LINE__, "ravel::wren::ConfigAttribute::operator bool", "Cannot convert value to bool");
}

ConfigAttribute::operator int() const
{
    int value = 0;
    if (!parse_integer(text_, value))
        conversion_error(__LINE__, "ravel::wren::ConfigAttribute::operator int", "Cannot convert value to Int");
    return value;
}

ConfigAttribute::operator unsigned int() const
{
    unsigned int value = 0;
    if (!parse_integer(text_, value))
        conversion_error(__LINE__, "ravel::wren::ConfigAttribute::operator unsigned int",
                         "Cannot convert value to UInt");
    return value;
}

ConfigAttribute::operator float() const
{
    const char* first = text_.data();
    const char* last = first + text_.size();
    if (first != last && *first == '+')
        ++first;
    const char* digits = first;
    if (digits != last && *digits == '-')
        ++digits;
    // Only the decimal notation: no "inf", "nan" or hexadecimal spellings.
    const bool starts_well = digits != last && ((*digits >= '0' && *digits <= '9') || *digits == '.') &&
                             !(first != text_.data() && *first == '-');
    float value = 0.0f;
    // "-.5" and "+2" pass, while "+-2", "inf" and "nan" do not. The general format still allows an
    // exponent such as "1e3".
    if (starts_well) {
        const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
        if (error == std::errc() && end == last)
            return value;
    }
    conversion_error(__LINE__, "ravel::wren::ConfigAttribute::operator float", "Cannot convert value to float");
}

ConfigAttribute& ConfigAttribute::operator=(const std::string& text)
{
    text_ = text;
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(bool value)
{
    text_ = value ? "true" : "false";
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(int value)
{
    text_ = std::to_string(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(unsigned int value)
{
    text_ = std::to_string(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(float value)
{
    char buffer[64];
    // Seven significant digits in the shorter of fixed or exponent form: 0.5f gives "0.5" and 1e8f
    // gives "1e+08".
    const int n = std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    // A negative count, or one that would not fit the buffer, throws instead of storing cut text.
    if (n < 0 || n >= static_cast<int>(sizeof buffer))
        conversion_error(__LINE__, "ravel::wren::ConfigAttribute::operator=", "Cannot convert value to string");
    text_.assign(buffer, static_cast<std::size_t>(n));
    return *this;
}

} // namespace ravel::wren
