#pragma once

// One safety or parenting article in full (title, date, first picture, text) on a page that
// scrolls, with a share button that offers the article's text, title, picture and the link
// to its web page to the sharing targets. Everything shown comes from the article it is
// given; it loads nothing but the picture.
//
//   auto *detail = new DetailInforViewController;
//   detail->setDataDict(DictionaryKit::mutableDeepCopy(article));
//   navigationController->pushViewController(detail, true);

#include "platform/services/ShareContent.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QVariantMap>

namespace platform {
class Image;
}

class DetailInforViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kShareTextLength = 140;
    static constexpr qreal kTextWidth = 298;

    explicit DetailInforViewController(QObject *parent = nullptr);

    QVariantMap dataDict() const { return m_dataDict; }
    void setDataDict(const QVariantMap &dict) { m_dataDict = dict; }

    platform::ScrollView *scroller() const { return m_scroller; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *timeLabel() const { return m_timeLabel; }
    platform::ImageView *imageView() const { return m_imageView; }
    platform::Label *contentLabel() const { return m_contentLabel; }

    void popController();
    void shareButtonAction();
    // The sheet while it is shown.
    platform::ShareSheet *shareSheet() const { return m_sheet; }

    // What a share of this article sends, built from the article and the picture shown now.
    platform::ShareContent shareContent() const;
    // The article's text cut to what a share takes: at most 140 UTF-16 units, ending before
    // the character the 140th unit would split.
    static QString shareText(const QString &content);
    // The address of the article's web page.
    static QString shareLink(const QString &pkId);
    static platform::Image scaleToSize(const platform::Image &image, const QSizeF &size);

protected:
    void viewDidLoad() override;

private:
    void initNavigationItem(const QString &title);
    void initSubviews();

    QVariantMap m_dataDict;
    QPointer<platform::ScrollView> m_scroller;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_timeLabel;
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::Label> m_contentLabel;
    QPointer<platform::ShareSheet> m_sheet;
};
