#pragma once

#include "platform/ui/ViewController.h"
#include "widgets/ZovMSContentDataSource.h"
#include "widgets/ZovMSContentDelegate.h"
#include "widgets/ZovMSTitleViewDataSource.h"
#include "widgets/ZovMSTitleViewDelegate.h"

#include <QPointer>

class ZovMSContentView;
class ZovMSTitleView;

// A title bar over paged content, wired together: a title tap shows its page, a drag moves
// the indicator along, and the page a drag rests on selects its title. Eleven numbered
// titles over empty pages.
class ZovMutipalSwitchVC : public platform::ViewController,
                           public ZovMSTitleViewDataSource,
                           public ZovMSTitleViewDelegate,
                           public ZovMSContentDataSource,
                           public ZovMSContentDelegate {
    Q_OBJECT
public:
    explicit ZovMutipalSwitchVC(QObject *parent = nullptr);

    ZovMSTitleView *titleView() const { return m_titleView; }
    ZovMSContentView *contentView() const { return m_contentView; }

    void selectATitle();

    QStringList titlesForMSTitleView(ZovMSTitleView &titleView) override;
    std::optional<QFont> msTitleViewFontAtIndex(ZovMSTitleView &titleView, int index) override;
    std::optional<QColor> msTitleViewNormalFontColorAtIndex(ZovMSTitleView &titleView, int index) override;
    std::optional<QColor> msTitleViewSelectedFontColorAtIndex(ZovMSTitleView &titleView, int index) override;
    void msTitleViewDidSelectIndex(ZovMSTitleView &titleView, int index) override;

    unsigned numberOfViewControllersInContentView(ZovMSContentView &contentView) override;
    void msContentViewShowingSubViewHadChange(ZovMSContentView &contentView, int fromIndex, int toIndex) override;
    void msContentViewScroll(ZovMSContentView &contentView, int fromIndex, int toIndex, double percent) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QPointer<ZovMSTitleView> m_titleView;
    QPointer<ZovMSContentView> m_contentView;
};
