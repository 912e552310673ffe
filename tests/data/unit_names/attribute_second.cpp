// Another source's internal function of the same name, with standard attributes in front.
namespace probe {
[[maybe_unused]] [[nodiscard]] static int planted_twice(long v) { return static_cast<int>(v); }
} // namespace probe
