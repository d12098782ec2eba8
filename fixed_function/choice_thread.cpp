// The choice's second thread: asked, it chooses; done, it says so and sleeps.
#include "fixed_function/choice_thread.h"

namespace {

void serve(ChoiceThread& helper)
{
    std::unique_lock<std::mutex> lock(helper.mutex);
    for (;;) {
        helper.wake.wait(lock, [&] { return helper.working || helper.quitting; });
        // Quitting is looked at before any work, so a choice asked for but not begun is dropped.
        if (helper.quitting)
            return;
        Visibility& visibility = *helper.visibility;
        // Choosing runs unlocked; `working` stays true meanwhile, which keeps waitForOtherStrips
        // from returning early.
        lock.unlock();
        for (std::size_t k = 1; k < visibility.strips.size(); ++k)
            chooseUpTo(visibility.strips[k], visibility.blocks, *helper.cubes, helper.view, helper.cubes->size());
        lock.lock();
        helper.working = false;
        helper.wake.notify_all();
    }
}

} // namespace

// `thread` is declared last, so the mutex and flags exist before serve uses them.
ChoiceThread::ChoiceThread() : thread([this] { serve(*this); }) {}

ChoiceThread::~ChoiceThread()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
    }
    wake.notify_all();
    thread.join();
}

void chooseOtherStrips(ChoiceThread& helper, Visibility& visibility, const CubeList& cubes, const View& view)
{
    {
        const std::lock_guard<std::mutex> lock(helper.mutex);
        // Only pointers are kept: both objects must outlive the choice, and the list stay
        // unchanged, until waitForOtherStrips returns.
        helper.visibility = &visibility;
        helper.cubes = &cubes;
        helper.view = view;
        helper.working = true;
    }
    helper.wake.notify_all();
}

void waitForOtherStrips(ChoiceThread& helper)
{
    std::unique_lock<std::mutex> lock(helper.mutex);
    // With nothing asked for, this returns at once.
    helper.wake.wait(lock, [&] { return !helper.working; });
}
