// Work handed to the user-interface thread from any thread; it runs from that thread's message loop,
// in the order it was queued.
#pragma once
#include <functional>

namespace lumarin {

// Binds the queue to the calling thread (the user-interface thread). Call once before queueing.
void initMainThreadQueue();

// Queues work for the user-interface thread and returns at once. An exception escaping the work
// is shown as an error message, as an unhandled error of the message loop would be.
void queueToMainThread(std::function<void()> work);

}  // namespace lumarin
