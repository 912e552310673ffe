// An internal function written with an attribute in front of it.
namespace probe {
namespace {
__attribute__((noinline)) int planted_twice(int v) { return v * 2; }
} // namespace
int twice_one() { return planted_twice(1); }
} // namespace probe
