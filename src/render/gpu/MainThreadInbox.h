#pragma once

#include <functional>

// Hands work from any thread to the main thread's event loop, where it runs in a later turn.
// The inbox belongs to the application: once the application is gone, posts are refused and
// work still queued is dropped unrun, so a thread that finishes late never reaches into a
// program that has shut down.
namespace MainThreadInbox {

// Opens the inbox; on the main thread, while a QCoreApplication exists. False without one.
bool open();

// Queues `job` for the main thread; from any thread. False when the inbox is not open (the job
// is dropped unrun).
bool post(std::function<void()> job);

}  // namespace MainThreadInbox
