// The registry's id table of a reader against a plain map, on sequential ids (the streams' own) and
// on ids far apart (damaged or hostile streams).
#include "base/io_loaded_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

struct Entry {
    int value = 0;
};

TEST(LoadedTable, AgreesWithAMapAndKeepsEntriesInPlace)
{
    ravel::io::LoadedTable<Entry> table;
    std::map<std::uint32_t, int> model;
    std::map<std::uint32_t, Entry*> addresses;
    std::mt19937 rng(5);
    std::uint32_t next = 2;
    for (int step = 0; step < 20000; ++step) {
        std::uint32_t key;
        switch (rng() % 8) {
        case 0: key = rng(); break;                   // anywhere, even 0 and 1 now and then
        case 1: key = next + rng() % 3000; break;     // a little or far beyond the sequence
        case 2: key = 0xFFFFFFFFu - rng() % 4; break; // the top of the range
        default: key = next++; break;                 // the stream's own sequence
        }
        if (key < 2)
            continue;
        if (rng() % 5 == 0) {
            table.erase(key);
            model.erase(key);
            addresses.erase(key);
        } else {
            Entry& e = table.insert(key);
            if (!model.count(key)) {
                EXPECT_EQ(e.value, 0) << key; // a new entry starts empty, also after an erase
            }
            e.value = static_cast<int>(key % 1000) + 1;
            model[key] = e.value;
            if (addresses.count(key)) {
                EXPECT_EQ(addresses[key], &e) << key;
            }
            addresses[key] = &e;
        }
    }
    for (const auto& [key, value] : model) {
        Entry* e = table.find(key);
        ASSERT_NE(e, nullptr) << key;
        EXPECT_EQ(e->value, value);
        EXPECT_EQ(e, addresses[key]) << "moved while the table grew: " << key;
    }
    for (std::uint32_t key : {0u, 1u, next + 5000u, 0xFFFFFFF0u}) {
        if (!model.count(key)) {
            EXPECT_EQ(table.find(key), nullptr) << key;
        }
    }
    table.clear();
    EXPECT_EQ(table.find(2), nullptr);
    EXPECT_EQ(table.insert(2).value, 0);
}

} // namespace
