// Names of their own: an internal helper and an ordinary function that no other source shares.
namespace probe {
namespace {
__attribute__((noinline)) int distinct_helper(int v) { return v; }
} // namespace
int distinct_one() { return distinct_helper(1); }
} // namespace probe
