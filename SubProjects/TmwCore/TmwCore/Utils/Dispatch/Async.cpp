/*
 * Each submitter wraps the Block in a DispatchBlock, queues a lambda that calls perform(), and
 * returns an Async sharing that block. perform() only runs a pending block, so a block cancelled
 * while queued is skipped when the queue reaches it. Chaining registers a continuation on this
 * block through notify(). When the block finishes, the continuation queues the new block on the
 * target queue; notify() runs it at once if the block has already finished. An Async holding no
 * block makes cancel() and wait() do nothing, and its chains are queued immediately.
 */
#include <TmwCore/Utils/Dispatch/Async.h>

#include <TmwCore/Utils/Dispatch/GCD_p.h>

Async::Async(DispatchBlockPtr block)
    : m_block(std::move(block))
{ }

Async Async::submit(const DispatchQueue &queue, Block block)
{
    auto wrapped = DispatchBlock::create(std::move(block));
    // The queued lambda owns a shared pointer, so the block lives until the queue has run it, even
    // when every Async copy is gone.
    queue.submit([wrapped] { wrapped->perform(); });
    return Async(wrapped);
}

Async Async::submitAfter(double after, const DispatchQueue &queue, Block block)
{
    auto wrapped = DispatchBlock::create(std::move(block));
    queue.submitAfter(after, [wrapped] { wrapped->perform(); });
    return Async(wrapped);
}

Async Async::chain(const DispatchQueue &queue, Block block) const
{
    auto wrapped = DispatchBlock::create(std::move(block));
    // The continuation may run on whichever thread finishes the previous block, after that block's
    // lock is released, so it captures the queue and block by value.
    auto submitNew = [queue, wrapped] { queue.submit([wrapped] { wrapped->perform(); }); };
    if (m_block)
        m_block->notify(std::move(submitNew));
    else
        submitNew();
    return Async(wrapped);
}

Async Async::chainAfter(double after, const DispatchQueue &queue, Block block) const
{
    auto wrapped = DispatchBlock::create(std::move(block));
    // The scheduling step runs on the target queue once this block is done and
    // starts the delay from there.
    auto scheduleNew = [after, queue, wrapped] {
        queue.submit([after, queue, wrapped] {
            // The returned Async holds `wrapped`, so cancel() during the delay marks it finished
            // and the later perform() returns without running the body.
            queue.submitAfter(after, [wrapped] { wrapped->perform(); });
        });
    };
    if (m_block)
        m_block->notify(std::move(scheduleNew));
    else
        scheduleNew();
    return Async(wrapped);
}

// Each static form only picks a global queue; the `after` forms go through submitAfter instead.
Async Async::main(Block block)
{
    return submit(GCD::mainQueue(), std::move(block));
}

Async Async::userInteractive(Block block)
{
    return submit(GCD::userInteractiveQueue(), std::move(block));
}

Async Async::userInitiated(Block block)
{
    return submit(GCD::userInitiatedQueue(), std::move(block));
}

Async Async::utility(Block block)
{
    return submit(GCD::utilityQueue(), std::move(block));
}

Async Async::background(Block block)
{
    return submit(GCD::backgroundQueue(), std::move(block));
}

Async Async::customQueue(const DispatchQueue &queue, Block block)
{
    return submit(queue, std::move(block));
}

Async Async::main(double after, Block block)
{
    return submitAfter(after, GCD::mainQueue(), std::move(block));
}

Async Async::userInteractive(double after, Block block)
{
    return submitAfter(after, GCD::userInteractiveQueue(), std::move(block));
}

Async Async::userInitiated(double after, Block block)
{
    return submitAfter(after, GCD::userInitiatedQueue(), std::move(block));
}

Async Async::utility(double after, Block block)
{
    return submitAfter(after, GCD::utilityQueue(), std::move(block));
}

Async Async::background(double after, Block block)
{
    return submitAfter(after, GCD::backgroundQueue(), std::move(block));
}

Async Async::customQueue(double after, const DispatchQueue &queue, Block block)
{
    return submitAfter(after, queue, std::move(block));
}

// The then* forms pick the queue for chain() or chainAfter(), which wait on this value's block.
Async Async::thenMain(Block block) const
{
    return chain(GCD::mainQueue(), std::move(block));
}

Async Async::thenUserInteractive(Block block) const
{
    return chain(GCD::userInteractiveQueue(), std::move(block));
}

Async Async::thenUserInitiated(Block block) const
{
    return chain(GCD::userInitiatedQueue(), std::move(block));
}

Async Async::thenUtility(Block block) const
{
    return chain(GCD::utilityQueue(), std::move(block));
}

Async Async::thenBackground(Block block) const
{
    return chain(GCD::backgroundQueue(), std::move(block));
}

Async Async::thenCustomQueue(const DispatchQueue &queue, Block block) const
{
    return chain(queue, std::move(block));
}

Async Async::thenMain(double after, Block block) const
{
    return chainAfter(after, GCD::mainQueue(), std::move(block));
}

Async Async::thenUserInteractive(double after, Block block) const
{
    return chainAfter(after, GCD::userInteractiveQueue(), std::move(block));
}

Async Async::thenUserInitiated(double after, Block block) const
{
    return chainAfter(after, GCD::userInitiatedQueue(), std::move(block));
}

Async Async::thenUtility(double after, Block block) const
{
    return chainAfter(after, GCD::utilityQueue(), std::move(block));
}

Async Async::thenBackground(double after, Block block) const
{
    return chainAfter(after, GCD::backgroundQueue(), std::move(block));
}

Async Async::thenCustomQueue(double after, const DispatchQueue &queue, Block block) const
{
    return chainAfter(after, queue, std::move(block));
}

void Async::cancel() const
{
    // A null block is possible through the explicit constructor, so both forwards check it.
    if (m_block)
        m_block->cancel();
}

void Async::wait(double seconds) const
{
    if (m_block)
        m_block->wait(seconds);
}
