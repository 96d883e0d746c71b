#pragma once

// The section index of a table: its titles stacked at the right edge; touching or dragging
// over a title hands it to `onTitle`. The table places it above its content and keeps it
// there while the rows scroll.

#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class SectionIndexBar : public View {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 18;

    explicit SectionIndexBar(QWidget *parent = nullptr);

    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList &titles);
    // The title drawn at `y` of the bar, or "" outside the titles.
    QString titleAt(qreal y) const;
    std::function<void(const QString &title, int index)> onTitle;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    qreal rowHeight() const;
    qreal top() const;
    void touch(qreal y);
    void setTitleTexts();

    QStringList m_titles;
    // One per title, kept to the bar's width: the titles are the list's own (contact names).
    std::vector<std::unique_ptr<TextLayout>> m_titleTexts;
    QString m_last;
};

} // namespace platform
