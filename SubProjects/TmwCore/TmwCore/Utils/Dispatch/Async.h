#pragma once

#include <TmwCore/Utils/Dispatch/DispatchBlock.h>
#include <TmwCore/Utils/Dispatch/DispatchQueue.h>

#include <functional>
#include <memory>

// Moves work between the GUI thread and background threads. Every submitter wraps the
// work in a new DispatchBlock, queues it and returns at once with an Async holding
// that block; copies share the block. The usual pattern:
//
//     Async::background([] { /* off the GUI thread */ }).thenMain([] { /* back on it */ });
//
// Queues: main = the GUI event loop (always a later turn, never inline); userInteractive,
// userInitiated, utility, background = the global thread pools of those classes, whose
// blocks may run concurrently; customQueue = a DispatchQueue of the caller's.
// Delays are in seconds, counted from the call; 0 or less queues at once.
//
// Chaining (then*): the new block is queued once this value's block has finished
// (ran, or was cancelled); when it already has, at once. The delayed forms start
// counting the delay when this block has finished, and the Async they return holds
// the new block itself, so chains go on after it. (C++ forbids a static and a member
// function of the same name and parameters, hence `thenMain` rather than `main`.)
class Async final
{
public:
    using Block = std::function<void()>;

    // Wraps an existing block without submitting it.
    explicit Async(DispatchBlockPtr block);

    const DispatchBlockPtr &block() const { return m_block; }

    static Async main(Block block);
    static Async userInteractive(Block block);
    static Async userInitiated(Block block);
    static Async utility(Block block);
    static Async background(Block block);
    static Async customQueue(const DispatchQueue &queue, Block block);

    static Async main(double after, Block block);
    static Async userInteractive(double after, Block block);
    static Async userInitiated(double after, Block block);
    static Async utility(double after, Block block);
    static Async background(double after, Block block);
    static Async customQueue(double after, const DispatchQueue &queue, Block block);

    Async thenMain(Block block) const;
    Async thenUserInteractive(Block block) const;
    Async thenUserInitiated(Block block) const;
    Async thenUtility(Block block) const;
    Async thenBackground(Block block) const;
    Async thenCustomQueue(const DispatchQueue &queue, Block block) const;

    Async thenMain(double after, Block block) const;
    Async thenUserInteractive(double after, Block block) const;
    Async thenUserInitiated(double after, Block block) const;
    Async thenUtility(double after, Block block) const;
    Async thenBackground(double after, Block block) const;
    Async thenCustomQueue(double after, const DispatchQueue &queue, Block block) const;

    // A block that has not started never runs its body and counts as finished at
    // once (waits return, chained blocks are queued); a running block is not stopped.
    void cancel() const;
    // Blocks the calling thread until the block has finished or `seconds` have passed;
    // 0 (the default) waits for ever. Does not say which happened: ask
    // block()->isFinished(). Never wait on the GUI thread for main-queue work.
    void wait(double seconds = 0) const;

private:
    static Async submit(const DispatchQueue &queue, Block block);
    static Async submitAfter(double after, const DispatchQueue &queue, Block block);
    Async chain(const DispatchQueue &queue, Block block) const;
    Async chainAfter(double after, const DispatchQueue &queue, Block block) const;

    DispatchBlockPtr m_block;
};
