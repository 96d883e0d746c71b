#pragma once

class ZovMSContentView;

// What a page of a paging content view may hear; a page controller adopts it when it
// cares, and hears nothing otherwise.
class ContentSubViewProtocol {
public:
    virtual ~ContentSubViewProtocol() = default;
    virtual void msContentViewViewAtIndexDidAddToSuperView(ZovMSContentView &, int) {}
    virtual void msContentViewViewAtIndexWillAppear(ZovMSContentView &, int) {}
    virtual void msContentViewViewAtIndexWillDisappear(ZovMSContentView &, int) {}
};
