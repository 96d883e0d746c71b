#pragma once

// The one shared queue of the app's requests, with a way to drop every request that reports
// to a given object without that object hearing from them again. It stands on the
// platform's shared HTTP queue; it cannot be made or copied anew.

class QObject;

class VUXOperationQueue {
public:
    static VUXOperationQueue &mainQueue();

    VUXOperationQueue(const VUXOperationQueue &) = delete;
    VUXOperationQueue &operator=(const VUXOperationQueue &) = delete;

    // For each request whose delegate (owner) is `delegate`: its callbacks are cleared,
    // then it is cancelled. Other requests go on.
    void removeOperationsWithDelegate(const QObject *delegate);

private:
    VUXOperationQueue() = default;
};
