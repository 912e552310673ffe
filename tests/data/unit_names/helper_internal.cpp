// A source whose internal helper has the name of another source's ordinary function.
namespace probe {
namespace {
int planted_scale(int v) { return v; }
} // namespace

int scaled_one() { return planted_scale(1); }
} // namespace probe
