/*
 * Runs a paged video grid: m_paging decides whether a pull may fetch and which page, and the
 * methods here turn that into requests, cells and messages. A pull goes through
 * refreshViewBeginRefreshing to sendCurrentPage; its end comes back through replied, failed or the
 * cancel block, and each of them settles m_paging before doneWithView redraws the grid and stops
 * the control. The subclass supplies the request and the header's look, and may narrow which
 * replies are wanted. It has to call buildGrid for the views to exist.
 */
#include "square/ClassroomVideoListScreen.h"

#include "platform/ui/ProgressHUD.h"
#include "square/ClassroomVideoGrid.h"
#include "square/ResourceServiceRequest.h"
#include "square/SquareHeaderView.h"
#include "square/SquarePlayHistory.h"
#include "square/StudySourceCell.h"

ClassroomVideoListScreen::ClassroomVideoListScreen(Texts texts, qreal itemHeight, QObject *parent)
    : UniversalViewController(parent)
    , m_texts(std::move(texts))
    , m_itemHeight(itemHeight)
{
}

void ClassroomVideoListScreen::buildGrid(const QRectF &frame)
{
    m_grid = ClassroomVideoGrid::makeGrid(frame, QSizeF(StudySourceCell::kWidth, m_itemHeight), true);
    m_grid->setDataSource(this);
    m_grid->setDelegate(this);
    view()->addSubview(m_grid);
    const QPointer<ClassroomVideoListScreen> self(this);
    // self->m_header is read when the pull happens, not captured, because the member is still
    // unset while the control is being constructed. The QPointer makes a pull after the screen's
    // destruction do nothing.
    m_header = new platform::RefreshHeader(m_grid, [self] {
        if (self)
            self->refreshViewBeginRefreshing(self->m_header);
    });
    m_footer = new platform::LoadMoreFooter(m_grid, [self] {
        if (self)
            self->refreshViewBeginRefreshing(self->m_footer);
    });
}

void ClassroomVideoListScreen::refreshViewBeginRefreshing(platform::RefreshControl *view)
{
    const auto from = view == m_footer ? SquareResourcePaging::Footer : SquareResourcePaging::Header;
    // One fetch at a time: a second reply would add its page twice or out of order.
    if (!m_paging.beginPull(from, m_listArray.isEmpty())) {
        // A refused pull sends no request, so no reply will come to end this control.
        if (view)
            view->endRefreshing();
        return;
    }
    sendCurrentPage();
}

void ClassroomVideoListScreen::resetPaging()
{
    TolvaneRequest::cancelAllOwnedBy(this);
    // Reset follows the cancelling, so whatever a cancel block gives back to the old count during
    // that call is wiped too. Both controls are ended because the paging state may no longer tell
    // which one was pulled. m_listArray keeps its items.
    m_paging.reset();
    if (m_header)
        m_header->endRefreshing();
    if (m_footer)
        m_footer->endRefreshing();
}

void ClassroomVideoListScreen::sendCurrentPage()
{
    if (m_paging.isFetching())
        return;
    const int page = m_paging.pageNumber();
    std::shared_ptr<ResourceServiceRequest> request = makeRequest(page);
    if (!request)
        return;
    request->setOwner(this);
    const QPointer<ClassroomVideoListScreen> self(this);
    request->setFinishBlock([self, page](TolvaneRequest &r) {
        const auto &reply = static_cast<ResourceServiceRequest &>(r);
        if (self && self->replyStillWanted(reply, page))
            self->replied(reply.result());
    });
    request->setFailedBlock([self, page](TolvaneRequest &r) {
        if (self && self->replyStillWanted(static_cast<ResourceServiceRequest &>(r), page))
            self->failed();
    });
    // Gone with the screen's disappearing: the page step is given back without a word.
    request->setCancelBlock([self](TolvaneRequest &) {
        if (!self)
            return;
        self->m_paging.fail();
        self->doneWithView();
    });
    // Marked before the run starts: a reply delivered from inside startRun would otherwise find no
    // fetch running and be dropped by replyStillWanted.
    m_paging.fetchStarted();
    request->startRun();
}

bool ClassroomVideoListScreen::replyStillWanted(const ResourceServiceRequest &, int page) const
{
    // With page 3 requested and the count since reset to the start, a late reply still carries 3,
    // no longer matches and is dropped.
    return m_paging.isFetching() && page == m_paging.pageNumber();
}

void ClassroomVideoListScreen::replied(const QVariant &reply)
{
    // Not an object, or one without members: the service did not answer the call.
    if (ResourceServiceRequest::classroomReply(reply).isEmpty()) {
        failed();
        return;
    }
    // finish changes m_listArray itself, so the list is already up to date when doneWithView
    // reloads the grid.
    switch (m_paging.finish(m_listArray, ResourceServiceRequest::classroomVideos(reply))) {
    case SquareResourcePaging::Outcome::EmptyFirstPage:
        doneWithView();
        platform::ProgressHUD::showSuccess(m_texts.emptyFirstPage);
        break;
    case SquareResourcePaging::Outcome::NoMorePages:
        doneWithView();
        platform::ProgressHUD::showSuccess(m_texts.noMore);
        break;
    case SquareResourcePaging::Outcome::Replaced:
    case SquareResourcePaging::Outcome::Appended:
        doneWithView();
        break;
    }
}

void ClassroomVideoListScreen::failed()
{
    m_paging.fail();
    doneWithView();
    platform::ProgressHUD::showError(m_texts.failed);
}

void ClassroomVideoListScreen::doneWithView()
{
    if (m_grid)
        m_grid->reloadData();
    // refreshState picks the one control to end; the casts give both branches a common type.
    platform::RefreshControl *control = m_paging.refreshState() == SquareResourcePaging::Footer
        ? static_cast<platform::RefreshControl *>(m_footer.data())
        : static_cast<platform::RefreshControl *>(m_header.data());
    if (control)
        control->endRefreshing();
}

void ClassroomVideoListScreen::viewWillDisappear(bool animated)
{
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

int ClassroomVideoListScreen::numberOfItems(platform::CollectionView &, int)
{
    return int(m_listArray.size());
}

platform::CollectionViewCell *ClassroomVideoListScreen::cellForItem(platform::CollectionView &view,
                                                                    const platform::IndexPath &path)
{
    platform::CollectionViewCell *cell = view.dequeueReusableCell(StudySourceCell::kReuseIdentifier, path);
    // value() gives a default item for an index past the end, so a call that comes after the list
    // shrank stays within bounds.
    if (auto *study = qobject_cast<StudySourceCell *>(cell))
        ClassroomVideoGrid::fill(*study, m_listArray.value(path.item()).dictionary());
    return cell;
}

platform::View *ClassroomVideoListScreen::viewForHeader(platform::CollectionView &view, int)
{
    auto *header = new SquareHeaderView(QRectF(0, 0, view.bounds().width(), SquareHeaderView::kHeight));
    const bool hasItems = !m_listArray.isEmpty();
    const HeaderLook look = headerLook(hasItems);
    header->setBackgroundColor(look.background);
    header->imageView()->setBackgroundColor(QColor(98, 203, 43));
    ClassroomVideoGrid::showTotal(*header, hasItems, hasItems ? m_listArray.first().dictionary() : QVariantMap(), look.font,
                                  look.marker);
    return header;
}

void ClassroomVideoListScreen::didSelectItem(platform::CollectionView &, const platform::IndexPath &path)
{
    // at() must not be given an index outside the list, so such a tap is dropped before the
    // history is touched.
    if (path.item() < 0 || path.item() >= m_listArray.size())
        return;
    const QVariantMap item = m_listArray.at(path.item()).dictionary();
    SquarePlayHistory::addClassroomEntry(item);
    ClassroomVideoGrid::play(*this, item);
}
