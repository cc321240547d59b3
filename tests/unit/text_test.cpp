#include "core/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace zefa {
namespace {

// Every way a text grows, checked against std::string doing the same, over
// lengths around the first buffer and its doublings.
TEST(Text, GrowsLikeAString) {
    Text text;
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        const std::string piece(static_cast<std::size_t>(i % 7), static_cast<char>('a' + i % 26));
        switch (i % 4) {
        case 0:
            text.append(piece);
            expected.append(piece);
            break;
        case 1:
            text.push_back('#');
            expected.push_back('#');
            break;
        case 2:
            text += piece;
            expected += piece;
            break;
        case 3:
            text.resize(text.size() + 2, '-');
            expected.resize(expected.size() + 2, '-');
            break;
        }
        ASSERT_EQ(text.view(), expected) << i;
        ASSERT_GE(text.capacity(), text.size());
    }
}

// A text appended to itself, or assigned a part of itself, reads its bytes
// before the buffer they are in is replaced.
TEST(Text, AppendsAndAssignsFromItself) {
    Text text("abcdefghijklmnop"); // 16 bytes, the buffer full
    text.append(text.view());
    EXPECT_EQ(text, "abcdefghijklmnopabcdefghijklmnop");
    text.append(text.view().substr(30));
    EXPECT_EQ(text, "abcdefghijklmnopabcdefghijklmnopop");
    text.assign(text.view().substr(2, 5));
    EXPECT_EQ(text, "cdefg");
    // Both parts from the text, once in place and once into a new buffer.
    text.append_pair(text.view().substr(0, 1), text.view().substr(3));
    EXPECT_EQ(text, "cdefgcfg");
    while (text.size() < text.capacity())
        text.push_back('.');
    const std::string before(text.view());
    text.append_pair(text.view().substr(1, 2), text.view());
    EXPECT_EQ(text, before + before.substr(1, 2) + before);
}

// A list grown by separator and item, as the rules for lists grow it.
TEST(Text, AppendsPairs) {
    Text list;
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        const std::string item = std::to_string(i * 7919);
        list.append_pair(i == 0 ? "" : ", ", item);
        expected += (i == 0 ? "" : ", ") + item;
        ASSERT_EQ(list.view(), expected) << i;
    }
    list.append_pair("+", "");
    EXPECT_EQ(list.view(), expected + "+");
    // Room made at the end and filled by the caller, also past the buffer.
    const std::string tail(list.capacity(), 't');
    std::memcpy(list.extend(tail.size()), tail.data(), tail.size());
    EXPECT_EQ(list.view(), expected + "+" + tail);
}

TEST(Text, JoinsPartsInPlace) {
    Text text("old text that is long enough to need a buffer of its own");
    const char* buffer = text.data();
    text.assign_parts({"(", "a+b", ")", "", "^"});
    EXPECT_EQ(text, "(a+b)^");
    EXPECT_EQ(text.data(), buffer); // no new buffer while the parts fit
    const std::string long_part(500, 'x');
    text.assign_parts({"[", long_part, "]"});
    EXPECT_EQ(text, "[" + long_part + "]");
    text.assign_parts({});
    EXPECT_TRUE(text.empty());
    Text empty;
    empty.assign_parts({"", ""});
    EXPECT_TRUE(empty.empty());
}

// A move leaves the source empty, whatever buffer it keeps; copies own
// their bytes; equality is by content.
TEST(Text, MovesCopiesAndCompares) {
    Text a("first");
    Text b(std::string(100, 'b'));
    a = std::move(b);
    EXPECT_EQ(a, std::string(100, 'b'));
    EXPECT_TRUE(b.empty());
    b += "again";
    EXPECT_EQ(b, "again");
    Text c(std::move(a));
    EXPECT_TRUE(a.empty());
    Text d = c;
    EXPECT_EQ(d, c);
    d[0] = 'x';
    EXPECT_NE(d, c);
    EXPECT_EQ(c, std::string(100, 'b'));
    Text e;
    EXPECT_EQ(e, Text(""));
    c.clear();
    EXPECT_EQ(c, e);
}

// A popped value keeps a small buffer and gives a large one back.
TEST(Text, DropKeepsOnlySmallBuffers) {
    Text small("short");
    const char* buffer = small.data();
    small.clear();
    small.drop();
    EXPECT_EQ(small.data(), buffer);
    Text large(std::string(Text::kept_capacity + 1, 'z'));
    large.drop();
    EXPECT_EQ(large.capacity(), 0u);
    EXPECT_TRUE(large.empty());
}

} // namespace
} // namespace zefa
