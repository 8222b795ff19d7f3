#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "engine/physics/PairTable.h"

namespace gr {
namespace {

// Random inserts, look-ups and sweeps against the standard map: keys clustered so that probes
// collide and wrap, sweeps that drop a varying share, growth past the first room.
TEST(PairTableTest, AgreesWithAMapThroughInsertsAndSweeps) {
    std::mt19937 random(7);
    PairTable<int> table(8);
    std::unordered_map<std::uint64_t, int> model;
    for (int round = 0; round < 200; ++round) {
        const int inserts = int(random() % 60);
        for (int i = 0; i < inserts; ++i) {
            const std::uint64_t key = (std::uint64_t(random() % 40) << 32) | (random() % 40);
            auto [value, added] = table.Emplace(key);
            const bool modelAdded = model.find(key) == model.end();
            ASSERT_EQ(added, modelAdded) << "key " << key;
            if (added) {
                EXPECT_EQ(value, 0);
            }
            value = round * 1000 + i;
            model[key] = value;
        }
        const std::uint64_t cut = random() % 40;
        table.EraseIf([cut](std::uint64_t key, int) { return (key >> 32) == cut || std::uint32_t(key) == cut; });
        for (auto it = model.begin(); it != model.end();)
            it = ((it->first >> 32) == cut || std::uint32_t(it->first) == cut) ? model.erase(it) : std::next(it);

        ASSERT_EQ(table.Size(), model.size());
        for (const auto& [key, value] : model) {
            const int* found = table.Find(key);
            ASSERT_NE(found, nullptr) << "key " << key;
            EXPECT_EQ(*found, value);
        }
        for (std::uint64_t k = 40; k < 45; ++k) {
            EXPECT_EQ(table.Find(k << 32), nullptr);
        }
    }
}

// A table that has held its largest set of pairs steps on in the same memory.
TEST(PairTableTest, KeepsItsRoomOnceItHasHeldThePeak) {
    PairTable<int> table(4);
    for (std::uint64_t k = 0; k < 300; ++k) table.Emplace(k * 977);
    const auto* before = table.Entries().data();
    for (int step = 0; step < 50; ++step) {
        table.EraseIf([](std::uint64_t, int) { return true; });
        EXPECT_EQ(table.Size(), 0u);
        for (std::uint64_t k = 0; k < 300; ++k) table.Emplace(k * 31 + std::uint64_t(step));
    }
    EXPECT_EQ(table.Entries().data(), before);
    EXPECT_EQ(table.Size(), 300u);
}

}  // namespace
}  // namespace gr
