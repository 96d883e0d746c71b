/*
 * Makes the alert its own delegate, so a button tap reaches alertViewClickedButtonAtIndex, which
 * passes this alert and the index to the stored closure.
 */
#include "widgets/HXAlertView.h"

HXAlertView::HXAlertView(const QString &title, const QString &message, const QStringList &buttonTitles,
                         ClickBlock clickBlock)
    : AlertView(title, message, nullptr, QString(), buttonTitles)
    , m_clickBlock(std::move(clickBlock))
{
    // Done in the body because the AlertViewDelegate base is constructed after AlertView.
    setDelegate(this);
}

HXAlertView::~HXAlertView()
{
    // The closure may hold what the slots hold; let it go first.
    m_clickBlock = nullptr;
}

void HXAlertView::setParam1(const QVariant &param1, const QVariant &param2, const QVariant &param3)
{
    m_param1 = param1;
    m_param2 = param2;
    m_param3 = param3;
}

void HXAlertView::alertViewClickedButtonAtIndex(platform::AlertView &, int buttonIndex)
{
    // Calling an empty std::function would throw.
    if (m_clickBlock)
        m_clickBlock(*this, buttonIndex);
}
