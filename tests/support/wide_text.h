#pragma once
// Wide text as UTF-8, so that a test's expectations and failure messages read as plain strings.
#include <string>

#include "platform/text.h"

namespace testsupport {

inline std::string U8(const std::wstring& w) { return platform::text::wide_to_utf8(w); }

} // namespace testsupport
