/*
 * Searches classroom videos for the word in the bar and leaves paging and the grid to the base
 * screen. The bar's callback and a preset search string both lead to postDataToService, which
 * starts over at the first page. makeRequest notes the keyword it sends, and replyStillWanted
 * holds each reply against that note.
 */
#include "square/SearchViewController.h"

#include "core/foundation/BwkUIKit.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "square/ResourceServiceRequest.h"

SearchViewController::SearchViewController(QObject *parent)
    : ClassroomVideoListScreen({QStringLiteral("网络请求失败，请您重试"), QStringLiteral("亲~没有查询到与此关键字相关的数据！"),
                                QStringLiteral("亲~没有更多数据了！")},
                               kItemHeight, parent)
{
}

void SearchViewController::viewDidLoad()
{
    ClassroomVideoListScreen::viewDidLoad();
    const QRectF screen = platform::Screen::main().bounds();
    initNavigationItem(QStringLiteral("搜索"));
    const QPointer<SearchViewController> self(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    }));
    view()->setBackgroundColor(platform::Color::rgb(236, 246, 245));
    m_searchBar = new SquareSearchBar(screen.width());
    m_searchBar->didEndEditing = [self](const QString &text) {
        if (self && !text.isEmpty())
            self->postDataToService();
    };
    view()->addSubview(m_searchBar);
    buildGrid(QRectF(0, SquareSearchBar::kHeight, screen.width(), screen.height() - 108));
    collectionView()->setBackgroundColor(platform::Color::clear());
    // The preset word is read only here, so it must be set before the view loads. The delayed call
    // takes the keyword from the bar, which means that text changed within the half second is what
    // gets searched.
    if (!m_searchString.isEmpty()) {
        m_searchBar->setText(m_searchString);
        platform::Dispatch::after(500, this, [self] {
            if (self)
                self->postDataToService();
        });
    }
}

void SearchViewController::postDataToService()
{
    // The reset comes first because sendCurrentPage relies on the paging state, and a new search
    // must not continue at the old one's page.
    resetPaging();
    sendCurrentPage();
}

std::shared_ptr<ResourceServiceRequest> SearchViewController::makeRequest(int page)
{
    // Noted when the request is made, since the bar's text can change before the reply arrives.
    m_sentKeyword = m_searchBar ? m_searchBar->text() : QString();
    return ResourceServiceRequest::keywordVideoSearch(m_sentKeyword, page);
}

bool SearchViewController::replyStillWanted(const ResourceServiceRequest &request, int page) const
{
    // A search for another word has started since: the old word's reply is no answer.
    QString sent;
    // Reads the keyword back out of the answered request. If the member occurs twice the last one
    // counts; if it is absent, sent stays empty and matches only an empty keyword.
    for (const auto &member : request.members()) {
        if (member.first == QLatin1String("Key_word"))
            sent = member.second;
    }
    return ClassroomVideoListScreen::replyStillWanted(request, page) && sent == m_sentKeyword;
}

ClassroomVideoListScreen::HeaderLook SearchViewController::headerLook(bool) const
{
    return {platform::Color::clear(), platform::Font::boldSystem(14), false};
}

void SearchViewController::timeButtonAction()
{
    if (navigationController())
        navigationController()->popViewController(true);
}
