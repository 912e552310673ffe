// The application's cursor kinds, as widgets ask for them through
// WrenAppBase::SetCursorKind and the cursor code maps them to a shown cursor.
// The numbers are stored (demo streams, scripts), so they never change.
#pragma once

#include <cstdint>

namespace Wren::cursor_kind {

inline constexpr std::int32_t arrow = 0;
inline constexpr std::int32_t hand = 1;
inline constexpr std::int32_t dragging = 2; // the open hand while something is dragged
inline constexpr std::int32_t text_beam = 3;
inline constexpr std::int32_t no = 4;
inline constexpr std::int32_t size_all = 5;
inline constexpr std::int32_t size_nesw = 6;
inline constexpr std::int32_t size_ns = 7;
inline constexpr std::int32_t size_nwse = 8;
inline constexpr std::int32_t size_we = 9;
inline constexpr std::int32_t wait = 10;
inline constexpr std::int32_t none = 11;   // no cursor shown
inline constexpr std::int32_t custom = 12; // the application draws its own

} // namespace Wren::cursor_kind
