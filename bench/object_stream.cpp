// Saving and loading 100,000 small tracked objects: the object streams against
// boost::archive::binary_oarchive / binary_iarchive doing the same work (every item
// shared, so both track identities), in memory, in the same run. Prints the ratios (medians of the
// repetitions).
#include "base/factory.h"
#include "base/io_refs.h"
#include "base/io_stream.h"
#include "base/mem_buf.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/shared_ptr.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int item_count = 100000;

// --- the object-stream side -------------------------------------------------

class Item : public ravel::io::Object {
public:
    // Writes a leading byte of 0, then the fields. load must read them back in exactly this order,
    // or every later field shifts.
    void save(ravel::io::OStream& os) const override
    {
        os.write_u8(0);
        os.write_i32(id);
        os.write_float(x);
        os.write_float(y);
        os.write_string(name);
    }
    // Reads the leading byte first, then the fields in the order save wrote them.
    void load(ravel::io::IStream& is) override
    {
        std::uint8_t version = 0;
        is.read_u8(version);
        is.read_i32(id);
        is.read_float(x);
        is.read_float(y);
        is.read_string(name);
    }
    std::int32_t id = 0;
    float x = 0, y = 0;
    std::string name;
};

ravel::Factory<Item, 3> item_factory("class ravel::bench::Item");

// Each item gets its own new object, so no pointer repeats. For example, i = 1234 gives id 1234, x
// 617, y -308.5 and name "item_234", because names cycle through 1000 values.
std::vector<ravel::RefsPtr<Item>> make_items()
{
    std::vector<ravel::RefsPtr<Item>> items;
    items.reserve(item_count);
    for (int i = 0; i < item_count; ++i) {
        ravel::RefsPtr<Item> it(new Item());
        it->id = i;
        it->x = i * 0.5f;
        it->y = -i * 0.25f;
        it->name = "item_" + std::to_string(i % 1000);
        items.push_back(it);
    }
    return items;
}

// Writes the count, then each item through write_refs. The stream's good state is returned, so a
// failed write shows as false.
bool save_ravel(const std::vector<ravel::RefsPtr<Item>>& items, std::streambuf& buf)
{
    ravel::io::OStream os(&buf);
    os.write_count(items.size());
    for (const auto& it : items)
        ravel::io::write_refs(os, it);
    return os.good();
}

// Sizes the vector from the count read, then fills each slot in order. The second argument to
// read_count is passed as it stands.
std::vector<ravel::RefsPtr<Item>> load_ravel(std::streambuf& buf)
{
    ravel::io::IStream is(&buf);
    std::uint32_t n = 0;
    is.read_count(n, 8);
    std::vector<ravel::RefsPtr<Item>> items(n);
    for (auto& it : items)
        ravel::io::read_refs(is, it);
    return items;
}

// --- the Boost.Serialization side --------------------------------------------

struct BoostItem {
    std::int32_t id = 0;
    float x = 0, y = 0;
    std::string name;
    // The same fields as Item, without the leading byte. Boost's & operator serves both saving and
    // loading.
    template <class Archive>
    void serialize(Archive& ar, unsigned)
    {
        ar& id& x& y& name;
    }
};

// Mirrors make_items field for field, so both archives carry the same data.
std::vector<boost::shared_ptr<BoostItem>> make_boost_items()
{
    std::vector<boost::shared_ptr<BoostItem>> items;
    items.reserve(item_count);
    for (int i = 0; i < item_count; ++i) {
        boost::shared_ptr<BoostItem> it(new BoostItem());
        it->id = i;
        it->x = i * 0.5f;
        it->y = -i * 0.25f;
        it->name = "item_" + std::to_string(i % 1000);
        items.push_back(it);
    }
    return items;
}

// Both sides are built from the same formula: ids 0 to 99,999, and the load check on the
// object-stream side expects the last id to be item_count - 1.
void BM_ObjectStreamSave(benchmark::State& state)
{
    const auto items = make_items();
    std::size_t size = 0;
    for (auto _ : state) {
        ravel::io::MemBuf buf;
        if (!save_ravel(items, buf))
            state.SkipWithError("save failed");
        size = buf.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = static_cast<double>(size);
}

// The buffer is filled once before timing and rewound on each iteration, so every load starts from
// the count. A wrong size, or a last id other than 99,999, marks the run as failed.
void BM_ObjectStreamLoad(benchmark::State& state)
{
    const auto items = make_items();
    ravel::io::MemBuf buf;
    save_ravel(items, buf);
    for (auto _ : state) {
        buf.rewind();
        auto back = load_ravel(buf);
        if (back.size() != items.size() || !back.back() || back.back()->id != item_count - 1)
            state.SkipWithError("round trip failed");
        benchmark::DoNotOptimize(back.data());
    }
}

// The inner scope ends the archive before ss.str() is taken, so the size counts the finished
// archive.
void BM_BoostArchiveSave(benchmark::State& state)
{
    const auto items = make_boost_items();
    std::size_t size = 0;
    for (auto _ : state) {
        std::stringstream ss;
        {
            boost::archive::binary_oarchive oa(ss);
            oa << items;
        }
        size = ss.str().size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = static_cast<double>(size);
}

// The archive is made once. Each iteration reads from a fresh stringstream over the saved copy, so
// every load starts at its beginning. Only the item count is checked.
void BM_BoostArchiveLoad(benchmark::State& state)
{
    const auto items = make_boost_items();
    std::stringstream ss;
    {
        boost::archive::binary_oarchive oa(ss);
        oa << items;
    }
    const std::string data = ss.str();
    for (auto _ : state) {
        std::stringstream in(data);
        std::vector<boost::shared_ptr<BoostItem>> back;
        {
            boost::archive::binary_iarchive ia(in);
            ia >> back;
        }
        if (back.size() != items.size())
            state.SkipWithError("round trip failed");
        benchmark::DoNotOptimize(back.data());
    }
}

// The names registered here must match the names paired in main.
BENCHMARK(BM_ObjectStreamSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostArchiveSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectStreamLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostArchiveLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Each row gives a label, the object-stream benchmark and its Boost counterpart, and the row
    // prints their time ratio in that order.
    return benchratio::RunAndPrintRatios(argc, argv, "Object stream / Boost binary archive time ratios, 100,000 items",
                                         {{"save", "BM_ObjectStreamSave", "BM_BoostArchiveSave"},
                                          {"load", "BM_ObjectStreamLoad", "BM_BoostArchiveLoad"}});
}
