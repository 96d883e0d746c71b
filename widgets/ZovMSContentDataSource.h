#pragma once

namespace platform {
class ViewController;
}
class ZovMSContentView;

// Where a paging content view gets its pages. A null page leaves that page empty (the
// view still scrolls to it).
class ZovMSContentDataSource {
public:
    virtual ~ZovMSContentDataSource() = default;
    virtual unsigned numberOfViewControllersInContentView(ZovMSContentView &contentView) = 0;
    virtual platform::ViewController *msContentViewViewControllerAtIndex(ZovMSContentView &, int) { return nullptr; }
};
