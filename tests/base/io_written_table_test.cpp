// The registry's id table of a writer against a plain map, on the address patterns a save meets
// (objects side by side, one object per page, anywhere), past the size from which arrays are kept
// for the thread's next table, and across such reuse.
#include "base/io_written_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using ravel::io::WrittenTable;

const void* address(std::uint64_t a) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a)); }

struct Pattern {
    const char* name;
    std::function<std::uint64_t(std::size_t i, std::mt19937& rng)> address_of;
};

// Enough keys that the array passes the size kept for reuse.
constexpr std::size_t key_count = 3 * WrittenTable::min_spare_capacity;

const std::vector<Pattern> patterns = {
    {"neighbours, 16 bytes apart", [](std::size_t i, std::mt19937&) { return 0x7f0000001000ull + 16 * i; }},
    {"96 bytes apart, as small objects lie", [](std::size_t i, std::mt19937&) { return 0x55550000ull + 96 * i; }},
    // Every key at the same offset of its own page: the offsets alone would all meet in one place.
    {"one per page", [](std::size_t i, std::mt19937&) { return 0x7f0000000010ull + 4096 * i; }},
    {"one per 64 kB", [](std::size_t i, std::mt19937&) { return 0x100000008ull + 65536 * i; }},
    {"anywhere, 8-byte aligned", [](std::size_t, std::mt19937& rng) { return (std::uint64_t(rng()) << 19 | rng()) * 8; }},
    {"not aligned", [](std::size_t i, std::mt19937&) { return 0x1234567ull + 3 * i; }},
};

// Fills the table with the pattern's keys (ids 2, 3, ...) and checks every key and some absent
// ones against a map, also while it grows.
void fill_and_check(WrittenTable& table, const Pattern& p, std::uint32_t first_id, std::size_t count,
                    std::unordered_map<const void*, std::uint32_t>& model)
{
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < count; ++i) {
        const void* key = address(p.address_of(i, rng));
        if (model.count(key))
            continue;
        ASSERT_EQ(table.find(key), 0u) << p.name << " #" << i;
        const auto id = static_cast<std::uint32_t>(first_id + model.size());
        table.insert(key, id);
        model[key] = id;
        if (i % 997 == 0) {
            for (const auto& [k, v] : model)
                ASSERT_EQ(table.find(k), v) << p.name << " while growing, at #" << i;
        }
    }
    EXPECT_EQ(table.size(), model.size());
    for (const auto& [k, v] : model)
        ASSERT_EQ(table.find(k), v) << p.name;
}

TEST(WrittenTable, AgreesWithAMapOnEveryAddressPattern)
{
    for (const Pattern& p : patterns) {
        WrittenTable table;
        std::unordered_map<const void*, std::uint32_t> model;
        fill_and_check(table, p, 2, key_count, model);
        EXPECT_EQ(table.find(nullptr), 0u) << p.name;
        EXPECT_EQ(table.find(address(0x10)), 0u) << p.name;
        EXPECT_EQ(table.find(address(0xdeadbeef0ull)), 0u) << p.name;
    }
}

// A table that takes over a kept array starts empty; two large tables alive at once never share one.
TEST(WrittenTable, ReusedArraysStartEmptyAndAreNeverShared)
{
    std::unordered_map<const void*, std::uint32_t> first_keys;
    {
        WrittenTable first;
        fill_and_check(first, patterns[0], 2, key_count, first_keys);
        first.clear(); // its array is kept for the next table
        EXPECT_EQ(first.size(), 0u);
        for (const auto& [k, v] : first_keys)
            ASSERT_EQ(first.find(k), 0u);
    }

    WrittenTable a, b;
    std::unordered_map<const void*, std::uint32_t> a_keys, b_keys;
    fill_and_check(a, patterns[2], 2, key_count, a_keys);
    fill_and_check(b, patterns[1], 100000, key_count, b_keys);
    for (const auto& [k, v] : first_keys) {
        if (!a_keys.count(k)) {
            ASSERT_EQ(a.find(k), 0u) << "a key of the earlier table came back";
        }
        if (!b_keys.count(k)) {
            ASSERT_EQ(b.find(k), 0u) << "a key of the earlier table came back";
        }
    }
    for (const auto& [k, v] : a_keys)
        ASSERT_EQ(a.find(k), v);
    for (const auto& [k, v] : b_keys)
        ASSERT_EQ(b.find(k), v);

    // Cleared and filled again, the same table holds only its new keys.
    a.clear();
    std::unordered_map<const void*, std::uint32_t> again;
    fill_and_check(a, patterns[3], 2, key_count, again);
    for (const auto& [k, v] : a_keys) {
        if (!again.count(k)) {
            ASSERT_EQ(a.find(k), 0u);
        }
    }
}

// Each thread keeps its own arrays. A thread's own table made before its spare arrays (a
// thread_local one) is cleared only after they have gone, at the thread's end.
TEST(WrittenTable, TablesOfOtherThreads)
{
    std::vector<std::thread> threads;
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &good] {
            thread_local WrittenTable table;
            std::unordered_map<const void*, std::uint32_t> model;
            for (int round = 0; round < 2; ++round) {
                model.clear();
                table.clear();
                fill_and_check(table, patterns[static_cast<std::size_t>(t)], 2, key_count, model);
            }
            good[static_cast<std::size_t>(t)] = !::testing::Test::HasFailure();
        });
    }
    for (auto& th : threads)
        th.join();
    for (int g : good)
        EXPECT_TRUE(g);
}

} // namespace
