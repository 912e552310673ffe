// A source that defines a function of a namespace by its qualified name, outside the namespace (its
// declaration is in a header the scan does not read).
int probe::planted_offset(double v) { return static_cast<int>(v) + 100; }
