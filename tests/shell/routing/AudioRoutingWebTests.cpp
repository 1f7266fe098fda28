/*
 * Tests an AudioRoutingWeb that has a single CountingNode as its root. Render order is rebuilt
 * from the root; render runs the node at most once per beginBlock, and a disabled web does not run
 * it at all. beginBlock sizes each output channel's storage: it keeps the same memory for shorter
 * blocks, grows it for longer ones, and resets the write counters. CountingNode records how many
 * times it was rendered, the block length, and the counters it saw at the start of each render.
 */
#include "shell/routing/AudioRoutingWeb.h"
#include "shell/routing/AudioNode.h"

#include <gtest/gtest.h>

namespace
{
// A node with one stereo output that writes its block number into both channels.
class CountingNode : public AudioNode
{
public:
    CountingNode()
    {
        // The returned output port is kept so the tests can inspect its buffer and write counters.
        output = addAudioOutput (new AudioPort (this, true, 2));
        addAudioInput (new AudioPort (this, false, 2));
    }

    // Counts the render, notes the block length, and adds the counters as they stood on entry. It
    // then clears the output for this block's length and marks both channels written, which makes
    // each channel's write count 1.
    void renderBlock (int numSamples) override
    {
        ++rendered;
        lastBlock = numSamples;
        // The counters start every block at 0.
        for (int c = 0; c < 2; ++c)
            countersAtRender += output->getWriteCount (c);

        auto buffer = output->getBuffer().wrap (numSamples);
        buffer.clear();
        output->markWritten (0);
        output->markWritten (1);
    }

    AudioPort* output = nullptr;
    int rendered = 0, lastBlock = 0, countersAtRender = 0;
};
} // namespace

TEST (AudioRoutingWeb, ARootAloneRendersOncePerBlock)
{
    AudioRoutingWeb web;
    // An empty web must rebuild, begin and render without any node to run.
    web.rebuildRenderOrder();
    web.beginBlock (64);
    web.render();
    EXPECT_TRUE (web.getRenderOrder().isEmpty());

    CountingNode node;
    web.setRootNode (&node);
    web.rebuildRenderOrder();
    ASSERT_EQ (web.getRenderOrder().size(), 1);

    for (int block = 1; block <= 3; ++block)
    {
        web.beginBlock (64);
        web.render();
        // The second render in the same block must not run the node again, so after block n it has
        // rendered exactly n times.
        web.render();
        EXPECT_EQ (node.rendered, block);
    }

    // Once the web is disabled, a begun block does not render the node, and its count stays at 3.
    web.setEnabled (false);
    web.beginBlock (64);
    web.render();
    EXPECT_EQ (node.rendered, 3);
}

TEST (AudioRoutingWeb, OutputStorageGrowsForLongerBlocksOnlyAndCountersStartAtZero)
{
    AudioRoutingWeb web;
    CountingNode node;
    web.setRootNode (&node);
    web.rebuildRenderOrder();

    web.beginBlock (64);
    auto& left = node.output->getBuffer().getChannel (0);
    const auto* first = left.data;
    // The first 64-sample block allocates exactly 64 samples per channel.
    EXPECT_EQ (left.capacity, 64);

    web.render();
    // One render leaves the left channel's write count at 1, from markWritten.
    EXPECT_EQ (node.output->getWriteCount (0), 1);

    // Shorter: the same memory, a smaller size.
    web.beginBlock (32);
    EXPECT_EQ (left.data, first);
    EXPECT_EQ (left.size, 32);
    // lastIndex follows the size: a 32-sample block gives index 31.
    EXPECT_EQ (left.lastIndex, 31.0f);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (node.output->getWriteCount (c), 0);
        EXPECT_EQ (node.output->getBuffer().getChannel (c).secondCount, 0);
    }
    web.render();
    EXPECT_EQ (node.lastBlock, 32);

    // Longer than any before: room for it.
    web.beginBlock (4096);
    EXPECT_GE (left.capacity, 4096);
    EXPECT_EQ (left.size, 4096);
    web.render();
    EXPECT_EQ (node.lastBlock, 4096);
    // The counters were 0 on entry to every render, the ones at 64, 32 and 4096 samples alike, so
    // their sum stays 0.
    EXPECT_EQ (node.countersAtRender, 0);
}
