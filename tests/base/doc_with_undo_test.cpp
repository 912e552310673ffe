// Snapshot undo and the memory buffer that holds each snapshot.
#include "base/doc_with_undo.h"
#include "base/mem_buf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A document of a few numbers.
class NumbersDoc : public ravel::DocWithUndo {
public:
    void save(ravel::io::OStream& os) const override
    {
        // A version byte comes first, then the count, then each number as a 32-bit value.
        os.write_u8(0);
        os.write_count(numbers.size());
        for (std::int32_t n : numbers)
            os.write_i32(n);
    }
    void load(ravel::io::IStream& is) override
    {
        std::uint8_t version = 0;
        std::uint32_t n = 0;
        is.read_u8(version);
        is.read_count(n, 4);
        // The vector is sized first, and then each element is read in place.
        numbers.assign(n, 0);
        for (auto& v : numbers)
            is.read_i32(v);
    }
    std::vector<std::int32_t> numbers;
};

} // namespace

TEST(MemBuf, GrowsByDoublingFrom4096)
{
    ravel::io::MemBuf buf;
    EXPECT_EQ(buf.capacity(), 0u);
    // Each pair is the total number of bytes written so far and the capacity expected then: the
    // first byte allocates 4096, and crossing 4096 or 8192 doubles the capacity.
    const std::vector<std::pair<std::size_t, std::size_t>> steps = {
        {1, 4096}, {4096, 4096}, {4097, 8192}, {8192, 8192}, {8193, 16384}};
    std::size_t written = 0;
    for (auto [total, capacity] : steps) {
        while (written < total) {
            // Each byte is the low seven bits of its index, so every position can be checked on
            // the way back.
            buf.sputc(static_cast<char>(written & 0x7F));
            ++written;
        }
        EXPECT_EQ(buf.capacity(), capacity) << "after " << total << " bytes";
    }
    buf.rewind();
    std::string back(written + 10, '\0');
    // Asking for 10 bytes more than were written returns only the number written.
    EXPECT_EQ(buf.sgetn(back.data(), static_cast<std::streamsize>(back.size())), static_cast<std::streamsize>(written));
    for (std::size_t i = 0; i < written; ++i)
        ASSERT_EQ(back[i], static_cast<char>(i & 0x7F));
    EXPECT_EQ(buf.sgetc(), std::char_traits<char>::eof());
}

TEST(MemBuf, StreamsPatchBodyLengthsThroughSeeks)
{
    // A framed object body needs a seek back and forward on the write side.
    ravel::io::MemBuf buf;
    buf.sputn("abcdefgh", 8);
    // Writing at 2 replaces "cd" without changing the length; seeking to 8, the end, succeeds.
    EXPECT_EQ(buf.pubseekpos(2, std::ios_base::out), std::streampos(2));
    buf.sputn("XY", 2);
    EXPECT_EQ(buf.pubseekpos(8, std::ios_base::out), std::streampos(8));
    EXPECT_EQ(buf.pubseekpos(9, std::ios_base::out), std::streampos(-1)); // never written
    buf.rewind();
    std::string back(8, '\0');
    EXPECT_EQ(buf.sgetn(back.data(), 8), 8);
    EXPECT_EQ(back, "abXYefgh");
    EXPECT_EQ(buf.pubseekpos(-1, std::ios_base::in), std::streampos(-1));
}

TEST(DocWithUndo, WorkedSequence)
{
    NumbersDoc doc;
    EXPECT_FALSE(doc.can_undo());
    EXPECT_FALSE(doc.can_redo());

    doc.save_state(); // before A
    EXPECT_TRUE(doc.can_undo());
    EXPECT_FALSE(doc.can_redo());
    doc.numbers.push_back(1); // change A
    doc.save_state();         // before B
    doc.numbers.push_back(2); // change B

    doc.undo_state();
    // There are three snapshots after only two saves: the undo also kept the state it left, {1,
    // 2}, which the second redo brings back.
    EXPECT_EQ(doc.snapshot_count(), 3u);
    EXPECT_EQ(doc.numbers, std::vector<std::int32_t>{1});
    EXPECT_TRUE(doc.can_redo());
    doc.undo_state();
    EXPECT_TRUE(doc.numbers.empty());
    EXPECT_FALSE(doc.can_undo());
    doc.redo_state();
    EXPECT_EQ(doc.numbers, std::vector<std::int32_t>{1});
    doc.redo_state();
    EXPECT_EQ(doc.numbers, (std::vector<std::int32_t>{1, 2}));
    EXPECT_FALSE(doc.can_redo());

    // A new change after an undo drops the redo branch.
    doc.undo_state();
    doc.save_state();
    // Saving at {1} drops the {1, 2} snapshot that redo would have returned to, leaving two.
    EXPECT_EQ(doc.snapshot_count(), 2u);
    EXPECT_FALSE(doc.can_redo());
}

TEST(DocWithUndo, HistoryKeepsAtMostAThousandSnapshots)
{
    NumbersDoc doc;
    // Saves 1001 states, each a single number from 0 to 1000; the count must stay within 1000
    // after every save.
    for (int i = 0; i < 1001; ++i) {
        doc.numbers.assign(1, i);
        doc.save_state();
        ASSERT_LE(doc.snapshot_count(), 1000u);
    }
    EXPECT_EQ(doc.snapshot_count(), 1000u);
    // The oldest went: undoing all the way back ends at the state saved second.
    doc.numbers.assign(1, -1);
    while (doc.can_undo())
        doc.undo_state();
    // The first undo keeps the current {-1} as well, so at the cap one more old snapshot goes;
    // with 0 and 1 dropped, undoing stops at {2}.
    EXPECT_EQ(doc.numbers, std::vector<std::int32_t>{2});
}
