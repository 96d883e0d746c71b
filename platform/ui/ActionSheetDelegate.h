#pragma once

namespace platform {

class ActionSheet;

// What the owner of an action sheet hears; a QObject delegate that is gone is not called.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet &sheet, int buttonIndex) {}
    virtual void actionSheetDidDismiss(ActionSheet &sheet, int buttonIndex) {}
};

} // namespace platform
