#pragma once

#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"

#include <QStringList>
#include <QVariant>

#include <functional>

// An alert whose buttons answer through one closure with the tapped button's index (0 is
// the first title; there is no separate cancel button), so a screen can ask inline. Three
// free slots carry the caller's data to the closure. Shown with show(); it goes by itself.
class HXAlertView : public platform::AlertView, public platform::AlertViewDelegate {
    Q_OBJECT
public:
    using ClickBlock = std::function<void(HXAlertView &alert, qint64 buttonIndex)>;

    HXAlertView(const QString &title, const QString &message, const QStringList &buttonTitles, ClickBlock clickBlock);
    ~HXAlertView() override;

    ClickBlock clickBlock() const { return m_clickBlock; }
    void setClickBlock(ClickBlock block) { m_clickBlock = std::move(block); }

    void setParam1(const QVariant &param1, const QVariant &param2, const QVariant &param3);
    QVariant param1() const { return m_param1; }
    void setParam1(const QVariant &value) { m_param1 = value; }
    QVariant param2() const { return m_param2; }
    void setParam2(const QVariant &value) { m_param2 = value; }
    QVariant param3() const { return m_param3; }
    void setParam3(const QVariant &value) { m_param3 = value; }

    void alertViewClickedButtonAtIndex(platform::AlertView &alert, int buttonIndex) override;

private:
    ClickBlock m_clickBlock;
    QVariant m_param1;
    QVariant m_param2;
    QVariant m_param3;
};
