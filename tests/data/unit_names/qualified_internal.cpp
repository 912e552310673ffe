// A source whose internal helper has the name of a function another source defines by its
// qualified name.
namespace probe {
namespace {
int planted_offset(int v) { return v; }
} // namespace

int offset_one() { return planted_offset(1); }
} // namespace probe
