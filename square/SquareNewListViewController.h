#pragma once

// The resources of one category in four age-group pages, switched by a paging title bar or
// by swiping, with an audio/video switch in the navigation bar. Every appearance and every
// switch rebuilds the four pages, so each shows its first page freshly fetched and the
// screen opens on "1-3岁" again. An opener sets nextStrData (the category's species list)
// before the screen is shown.

#include "core/UniversalViewController.h"
#include "platform/ui/View.h"
#include "square/SquareKindSwitch.h"
#include "square/ZGColumnModel.h"
#include "widgets/ZovMSContentDataSource.h"
#include "widgets/ZovMSContentView.h"
#include "widgets/ZovMSContentDelegate.h"
#include "widgets/ZovMSTitleView.h"
#include "widgets/ZovMSTitleViewDataSource.h"
#include "widgets/ZovMSTitleViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

namespace platform {
class Button;
class Control;
class ImageView;
}

class SquareNewListViewController : public UniversalViewController,
                                    public ZovMSTitleViewDataSource,
                                    public ZovMSTitleViewDelegate,
                                    public ZovMSContentDataSource,
                                    public ZovMSContentDelegate {
    Q_OBJECT
public:
    static constexpr int kAudioButtonTag = SquareKindSwitch::kAudioButtonTag;
    static constexpr int kVideoButtonTag = SquareKindSwitch::kVideoButtonTag;

    explicit SquareNewListViewController(QObject *parent = nullptr);

    QString nextStrData() const { return m_nextStrData; }
    void setNextStrData(const QString &species) { m_nextStrData = species; m_hasNextStrData = true; }
    bool isVedio() const { return m_isVedio; }
    const QList<ZGColumnModel> &subColumnArry() const { return m_subColumnArry; }
    const QStringList &zovTitleViewDataArr() const { return m_zovTitleViewDataArr; }
    ZovMSTitleView *titleView() const { return m_titleView; }
    ZovMSContentView *contentView() const { return m_contentView; }

    // The four columns for the current mode, in page order, as dictionaries the column
    // record reads.
    QVariantList getBackUpDataSourceArry() const;
    // The mode switch: the video button (tag 202) sets video, any other sender audio.
    void typeSelectButton(platform::Control *sender);
    void reloadTitleViewAndContentView();

    QStringList titlesForMSTitleView(ZovMSTitleView &titleView) override;
    std::optional<QFont> msTitleViewFontAtIndex(ZovMSTitleView &titleView, int index) override;
    std::optional<QColor> msTitleViewNormalFontColorAtIndex(ZovMSTitleView &titleView, int index) override;
    std::optional<QColor> msTitleViewSelectedFontColorAtIndex(ZovMSTitleView &titleView, int index) override;
    std::optional<platform::Image> msTitleViewNormalImageAtIndex(ZovMSTitleView &titleView, int index) override;
    std::optional<platform::Image> msTitleViewSelectImageAtIndex(ZovMSTitleView &titleView, int index) override;
    void msTitleViewDidSelectIndex(ZovMSTitleView &titleView, int index) override;

    unsigned numberOfViewControllersInContentView(ZovMSContentView &contentView) override;
    platform::ViewController *msContentViewViewControllerAtIndex(ZovMSContentView &contentView, int index) override;
    void msContentViewShowingSubViewHadChange(ZovMSContentView &contentView, int fromIndex, int toIndex) override;
    void msContentViewScroll(ZovMSContentView &contentView, int fromIndex, int toIndex, double percent) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The two mode buttons take the looks of the current mode.
    void styleModeButtons();

    QString m_nextStrData;
    bool m_hasNextStrData = false;
    bool m_isVedio = true;
    QList<ZGColumnModel> m_subColumnArry;
    QStringList m_zovTitleViewDataArr;
    QPointer<ZovMSTitleView> m_titleView;
    QPointer<ZovMSContentView> m_contentView;
    QPointer<platform::View> m_modeFrame;
};
