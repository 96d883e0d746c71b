#pragma once

class ZovMSContentView;

// What a paging content view reports. A delegate that is a view controller also becomes
// the parent of the pages.
class ZovMSContentDelegate {
public:
    virtual ~ZovMSContentDelegate() = default;
    // A drag has come to rest (also on the page it started from).
    virtual void msContentViewShowingSubViewHadChange(ZovMSContentView &contentView, int fromIndex, int toIndex) = 0;
    // The person is dragging: `percent` of a page from `fromIndex` towards `toIndex`.
    virtual void msContentViewScroll(ZovMSContentView &, int fromIndex, int toIndex, double percent) {}
};
