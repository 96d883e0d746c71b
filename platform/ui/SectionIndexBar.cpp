/*
 * Draws a column of titles, centred vertically in the bar, and turns a press or drag over them
 * into onTitle calls. The row height and top of the stack are worked out from the current height
 * on each use, so painting and hit testing agree. A touch looks up the title under it and reports
 * it only when it differs from the last one reported.
 */
#include "platform/ui/SectionIndexBar.h"

#include "platform/ui/Font.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr qreal kSectionIndexRowHeight = 14;
}

SectionIndexBar::SectionIndexBar(QWidget *parent)
    : View(parent)
{
    setBackgroundColor(Qt::transparent);
}

void SectionIndexBar::setTitles(const QStringList &titles)
{
    m_titles = titles;
    // A title that stays in its place keeps its layout.
    m_titleTexts.resize(size_t(titles.size()));
    // Runs after the resize above, which leaves null entries for added titles; they get their
    // layout here.
    setTitleTexts();
    update();
}

void SectionIndexBar::setTitleTexts()
{
    for (size_t i = 0; i < m_titleTexts.size(); ++i) {
        if (!m_titleTexts[i]) {
            m_titleTexts[i] = std::make_unique<TextLayout>();
            m_titleTexts[i]->setFont(Font::boldSystem(11));
            m_titleTexts[i]->setWrap(TextLayout::Wrap::None);
        }
        m_titleTexts[i]->setText(m_titles.at(qsizetype(i)));
        m_titleTexts[i]->setWidth(width());
    }
}

void SectionIndexBar::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    setTitleTexts();
}

qreal SectionIndexBar::rowHeight() const
{
    if (m_titles.isEmpty())
        return kSectionIndexRowHeight;
    // Rows shrink to fit: 10 titles in a height of 300 keep 14 each, 30 titles get 10 each.
    return std::min<qreal>(kSectionIndexRowHeight, qreal(height()) / qreal(m_titles.size()));
}

qreal SectionIndexBar::top() const
{
    return (height() - rowHeight() * m_titles.size()) / 2;
}

QString SectionIndexBar::titleAt(qreal y) const
{
    if (m_titles.isEmpty())
        return {};
    // With 10 titles in a height of 300 the stack starts at 80, so y = 100 gives row 1. Rounding
    // down makes y = 75 row -1, which is rejected; truncation would make it row 0.
    const qreal row = std::floor((y - top()) / rowHeight());
    if (row < 0 || row >= m_titles.size())
        return {};
    return m_titles.at(int(row));
}

void SectionIndexBar::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(70, 130, 180));
    const qreal h = rowHeight();
    for (size_t i = 0; i < m_titleTexts.size(); ++i)
        m_titleTexts[i]->draw(painter, QRectF(0, top() + qreal(i) * h, width(), h), Qt::AlignCenter);
}

void SectionIndexBar::touch(qreal y)
{
    const QString title = titleAt(y);
    if (title.isEmpty() || title == m_last)
        return;
    m_last = title;
    if (onTitle)
        onTitle(title, int(m_titles.indexOf(title)));
}

void SectionIndexBar::mousePressEvent(QMouseEvent *event)
{
    // Forgets the last drag's title, so pressing the same one again reports it.
    m_last.clear();
    touch(event->position().y());
    event->accept();
}

void SectionIndexBar::mouseMoveEvent(QMouseEvent *event)
{
    touch(event->position().y());
    event->accept();
}

} // namespace platform
