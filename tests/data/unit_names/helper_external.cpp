// A source with an ordinary function that another source's internal helper is named after.
namespace probe {
int planted_scale(long v) { return static_cast<int>(v) + 100; }
} // namespace probe
