// Reordering quads into fewer batches must never change which quad is on top.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/DrawList.h"

using namespace Engine;
using namespace Engine::Ui;

namespace {

void Box(DrawList& list, float x, float y, const char* texture, float tag) {
    list.BeginOwner();
    const glm::vec2 c[4] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
    QuadStyle s;
    s.color = {tag, 0, 0, 1};
    list.Quad(c, texture, s);
}

// Tags of the quads in the order the batcher got them.
std::vector<float> DrawnOrder(const QuadBatcher& b) {
    std::vector<float> out;
    for (std::size_t i = 0; i < b.Vertices().size(); i += 4) out.push_back(b.Vertices()[i].color.r);
    return out;
}

TEST(DrawList, RowsOfPanelsAndLabelsBatchByTexture) {
    DrawList list;
    for (int row = 0; row < 5; ++row) {
        Box(list, 0, row * 20.0f, "white", 1);    // panel
        Box(list, 2, row * 20.0f, "font", 2);     // its label, on top of it
    }
    QuadBatcher batch;
    list.Flush(batch);
    ASSERT_EQ(batch.Batches().size(), 2u);
    EXPECT_EQ(batch.Batches()[0].texture, "white");  // every panel below every label
}

TEST(DrawList, OverlappingQuadsKeepTheirOrder) {
    DrawList list;
    Box(list, 0, 0, "white", 1);
    Box(list, 5, 5, "font", 2);    // over the first
    Box(list, 8, 8, "white", 3);   // over the second: cannot join the first's batch
    Box(list, 100, 0, "font", 4);  // alone: joins the second's
    QuadBatcher batch;
    list.Flush(batch);
    const auto order = DrawnOrder(batch);
    auto pos = [&](float tag) { return std::find(order.begin(), order.end(), tag) - order.begin(); };
    ASSERT_EQ(order.size(), 4u);
    EXPECT_LT(pos(1), pos(2));
    EXPECT_LT(pos(2), pos(3));
    EXPECT_EQ(batch.Batches().size(), 3u);  // white, both labels, white
}

TEST(DrawList, ClipsCutAndCullQuads) {
    DrawList list;
    list.PushClip({0, 0, 50, 50});
    Box(list, 10, 10, "white", 1);
    Box(list, 200, 200, "white", 2);  // wholly outside: not drawn
    list.PopClip();
    Box(list, 200, 200, "white", 3);
    QuadBatcher batch;
    list.Flush(batch);
    auto order = DrawnOrder(batch);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<float>{1, 3}));
    ASSERT_EQ(batch.Batches().size(), 2u);
    int clipped = 0;
    for (const UiBatch& b : batch.Batches())
        if (b.clipped) {
            ++clipped;
            EXPECT_EQ(b.clip, (Rect{0, 0, 50, 50}));
        }
    EXPECT_EQ(clipped, 1);
}

}  // namespace
