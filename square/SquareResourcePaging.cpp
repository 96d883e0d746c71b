/*
 * Steps the page number before a fetch and corrects it afterwards: beginPull picks the page, then
 * finish or fail clears the running flag and takes the step back when a later page brought
 * nothing.
 */
#include "square/SquareResourcePaging.h"

#include "square/ResourceItems.h"

const QString SquareResourcePaging::kEmptyFirstPageText = QStringLiteral("亲~没有查询到与此年龄段相关的数据!");
const QString SquareResourcePaging::kNoMoreText = QStringLiteral("亲~没有更多数据了！");
const QString SquareResourcePaging::kFailedText = QStringLiteral("网络请求失败，请您重试");

void SquareResourcePaging::reset()
{
    m_page = 1;
    m_state = Header;
    m_fetching = false;
}

bool SquareResourcePaging::beginPull(RefreshState from, bool listIsEmpty)
{
    if (m_fetching)
        return false;
    // The state names the pull view that waits; page 1 is a first page whichever asked.
    m_state = from;
    m_page = from == Footer && !listIsEmpty ? m_page + 1 : 1;
    return true;
}

SquareResourcePaging::Outcome SquareResourcePaging::finish(QList<SquareResourceItem> &items, const QVariantList &page)
{
    m_fetching = false;
    QList<SquareResourceItem> received;
    for (const QVariant &value : page)
        received.append(SquareResourceItem(value.toMap()));
    if (m_page <= 1) {
        if (received.isEmpty())
            return Outcome::EmptyFirstPage;
        items = received;
        return Outcome::Replaced;
    }
    if (received.isEmpty()) {
        // A footer pull stepped 2 to 3; an empty page 3 puts it back to 2, so the next pull asks
        // for 3 again.
        m_page -= 1;
        return Outcome::NoMorePages;
    }
    items.append(received);
    return Outcome::Appended;
}

void SquareResourcePaging::fail()
{
    m_fetching = false;
    // The page test keeps a failed footer pull on an empty list at page 1 instead of 0.
    if (m_state == Footer && m_page > 1)
        m_page -= 1;
}
